import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ShellFlows } from "./shell_flows";
import { ShellStore, initial_shell_state } from "./shell_state";
import type { Photo, RegroupResult } from "../lib/core_types";

const photo = (name: string, blur: number | null = 10): Photo =>
  ({ path: "/f/" + name, name, size: 100, width: 4, height: 3, taken: 0, blur, preview: "/f/" + name }) as Photo;

function reply(photos: Photo[], groups: RegroupResult["groups"] = [], with_photos = true): RegroupResult {
  return { photos: with_photos ? photos : [], groups, reclaimable_bytes: 0, total_files: photos.length };
}

type Handler = (args: Record<string, unknown>) => unknown;

// A core that answers from a table of handlers; a handler may return a promise to hold its reply back.
function setup(handlers: Record<string, Handler>, state = initial_shell_state(), review_prompt_due = () => false) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  const invoke = async <T,>(cmd: string, args: Record<string, unknown> = {}): Promise<T> => {
    calls.push([cmd, args]);
    const handler = handlers[cmd];
    if (!handler) throw `${cmd} not faked`;
    return (await handler(args)) as T;
  };
  const store = new ShellStore(state);
  const open_dialog = vi.fn();
  const flows = new ShellFlows(store, { invoke, open_dialog: open_dialog as never, review_prompt_due });
  const named = (cmd: string) => calls.filter(([name]) => name === cmd).map(([, args]) => args);
  return { store, flows, calls, named, open_dialog };
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => ((resolve = ok), (reject = fail)));
  return { promise, resolve, reject };
}

const photos = [photo("a.jpg", 5), photo("b.jpg", 1), photo("c.jpg", null)];
const groups = [{ indices: [0, 1], suggested: 1, kind: "exact", similarity: 100, reason: "copy" }];

const scan_core = (extra: Record<string, Handler> = {}): Record<string, Handler> => ({
  scan_folder: () => 3,
  days: () => [{ key: "2024-01-01", count: 3, bytes: 300, covers: [] }],
  list_trash: () => [],
  regroup: (args) => reply(photos, groups, args.withPhotos as boolean),
  cancel_scan: () => null,
  ...extra,
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("a scan", () => {
  it("reaches the results with the groups, the days and the blur threshold", async () => {
    const { store, flows, named } = setup(scan_core());
    const done = flows.start_scan(["/f"]);
    expect(store.get().view).toBe("scanning");
    await done;
    const state = store.get();
    expect(state).toMatchObject({ view: "results", tab: "days", blur_threshold: 1, kept: [1], last_folders: ["/f"] });
    expect(state.day_list).toHaveLength(1);
    expect(named("regroup")).toEqual([{ threshold: 28, days: null, withPhotos: true }]);
    // Arriving in the results runs one cheap regroup 200 ms later, reusing the photo list.
    await vi.advanceTimersByTimeAsync(200);
    expect(named("regroup").slice(1)).toEqual([{ threshold: 28, days: null, withPhotos: false }]);
    expect(store.get().result!.photos).toBe(state.result!.photos);
  });

  it("a keep choice made before the arrival's regroup lands stands while the groups are the same, and resets when they change", async () => {
    const { store, flows, named } = setup(scan_core());
    await flows.start_scan(["/f"]);
    flows.keep(0, 0);
    await vi.advanceTimersByTimeAsync(200);
    expect(named("regroup")).toHaveLength(2);
    expect(store.get().kept).toEqual([0]);

    // The same race, but the regroup finds a larger group: the choices reset as after any regroup.
    let wider = false;
    const changed = setup(
      scan_core({
        regroup: (args) => reply(photos, wider ? [{ ...groups[0], indices: [0, 1, 2] }] : groups, args.withPhotos as boolean),
      }),
    );
    await changed.flows.start_scan(["/f"]);
    changed.flows.keep(0, 0);
    wider = true;
    await vi.advanceTimersByTimeAsync(200);
    expect(changed.named("regroup")).toHaveLength(2);
    expect(changed.store.get().kept).toEqual([1]);
  });

  it("the arrival's regroup keeps the result on show when it says the same, and takes a reply that differs", async () => {
    let reason = "copy";
    const { store, flows } = setup(
      scan_core({ regroup: (args) => reply(photos, [{ ...groups[0], reason }], args.withPhotos as boolean) }),
    );
    await flows.start_scan(["/f"]);
    const shown = store.get().result;
    await vi.advanceTimersByTimeAsync(200);
    expect(store.get().result).toBe(shown);

    // Another reason for the same kept member: shown as the core now says, the choices standing.
    reason = "pixels";
    flows.keep(0, 0);
    flows.set_threshold(30);
    await vi.advanceTimersByTimeAsync(200);
    expect(store.get().result).not.toBe(shown);
    expect(store.get().result!.groups[0].reason).toBe("pixels");
    expect(store.get().kept).toEqual([0]);
  });

  it("Stop returns home at once, and the stopped scan's late reply changes nothing", async () => {
    const held = deferred<number>();
    const { store, flows, named } = setup(scan_core({ scan_folder: () => held.promise }));
    const done = flows.start_scan(["/f"]);
    flows.cancel_scan();
    expect(store.get().view).toBe("home");
    expect(named("cancel_scan")).toHaveLength(1);
    held.resolve(3);
    await done;
    expect(store.get()).toMatchObject({ view: "home", result: null, error_key: null });
    expect(named("regroup")).toHaveLength(0);
  });

  it("a newer scan wins over an older one that finishes later", async () => {
    const first = deferred<number>();
    let scans = 0;
    const { store, flows } = setup(scan_core({ scan_folder: () => (++scans === 1 ? first.promise : 3) }));
    const older = flows.start_scan(["/old"]);
    await flows.start_scan(["/new"]);
    first.reject("cancelled");
    await older;
    expect(store.get()).toMatchObject({ view: "results", last_folders: ["/new"], error_key: null });
  });

  it.each([
    ["library", "library"],
    ["not a directory", "scan"],
    ["cancelled", null],
  ])("a failure %s shows the error %s at home", async (text, key) => {
    const { store, flows } = setup(scan_core({ scan_folder: () => Promise.reject(text) }));
    await flows.start_scan(["/f"]);
    expect(store.get()).toMatchObject({ view: "home", error_key: key });
  });

  it("a drop starts a scan, except during one", async () => {
    const held = deferred<number>();
    const { store, flows, named } = setup(scan_core({ scan_folder: () => held.promise }));
    flows.on_drag_drop({ type: "over", position: { x: 0, y: 0 } });
    expect(store.get().dragging).toBe(true);
    flows.on_drag_drop({ type: "drop", paths: ["/dropped"], position: { x: 0, y: 0 } });
    expect(store.get()).toMatchObject({ dragging: false, view: "scanning", last_folders: ["/dropped"] });
    flows.on_drag_drop({ type: "drop", paths: ["/other"], position: { x: 0, y: 0 } });
    expect(named("scan_folder")).toEqual([{ paths: ["/dropped"] }]);
  });
});

describe("regrouping", () => {
  async function in_results(extra: Record<string, Handler> = {}) {
    const env = setup(scan_core(extra));
    await env.flows.start_scan(["/f"]);
    await vi.advanceTimersByTimeAsync(300);
    env.calls.length = 0;
    return env;
  }

  it("a burst of slider moves costs one regroup, 200 ms after the last", async () => {
    const { store, flows, named } = await in_results();
    for (const threshold of [27, 26, 25]) {
      flows.set_threshold(threshold);
      await vi.advanceTimersByTimeAsync(150);
    }
    expect(named("regroup")).toHaveLength(0);
    expect(store.get().sim_threshold).toBe(25);
    await vi.advanceTimersByTimeAsync(50);
    expect(named("regroup")).toEqual([{ threshold: 25, days: null, withPhotos: false }]);
  });

  it("asks again with photos when the photo count changed", async () => {
    let count = 3;
    const { flows, named } = await in_results({
      regroup: (args) => reply(photos.slice(0, count), [], args.withPhotos as boolean),
    });
    count = 2;
    flows.set_threshold(20);
    await vi.advanceTimersByTimeAsync(200);
    expect(named("regroup").map((a) => a.withPhotos)).toEqual([false, true]);
  });

  it("only the newest request's reply becomes the result", async () => {
    const slow = deferred<RegroupResult>();
    let hold = false;
    const { store, flows } = await in_results({
      regroup: () => (hold ? ((hold = false), slow.promise) : reply(photos, [])),
    });
    hold = true;
    const older = flows.toggle_day("2024-01-01");
    await flows.clear_days();
    slow.resolve(reply(photos, groups));
    await older;
    expect(store.get().result!.groups).toEqual([]);
  });
});

describe("sending to an editor", () => {
  it("sends the kept photos to the application chosen once, then reuses it; a failure forgets it", async () => {
    let started = true;
    const { store, flows, named, open_dialog } = setup(
      scan_core({
        share_to_app: () => {
          if (!started) throw "Permission denied (os error 13)";
          return null;
        },
      }),
    );
    await flows.start_scan(["/f"]);
    open_dialog.mockResolvedValue("/usr/bin/editor");
    store.set({ send_open: true });
    await flows.send_kept_to_editor();
    // a.jpg is given up for b.jpg in its group; b.jpg sits at the blur threshold, c.jpg has no score.
    expect(named("share_to_app")).toEqual([{ appPath: "/usr/bin/editor", paths: ["/f/b.jpg", "/f/c.jpg"] }]);
    expect(store.get()).toMatchObject({ send_open: false, share_app: "/usr/bin/editor", error_key: null });

    started = false;
    await flows.send_kept_to_editor();
    expect(open_dialog).toHaveBeenCalledTimes(1);
    expect(store.get()).toMatchObject({ share_app: null, error_key: "share" });
  });
});

describe("the trash", () => {
  async function in_results(extra: Record<string, Handler> = {}, review_prompt_due = () => false) {
    const env = setup(
      scan_core({
        trash_photos: (args) => ({ batch_id: "b" + (args.paths as string[]).length, count: (args.paths as string[]).length }),
        undo_trash: () => null,
        empty_trash: () => 0,
        ...extra,
      }),
      initial_shell_state(),
      review_prompt_due,
    );
    await env.flows.start_scan(["/f"]);
    await vi.advanceTimersByTimeAsync(300);
    env.calls.length = 0;
    return env;
  }

  it("a group's trash asks to move every member but the kept one", async () => {
    const { store, flows } = await in_results();
    flows.keep(0, 0);
    flows.trash_group(0);
    expect(store.get().trash_request!.map((p) => p.name)).toEqual(["b.jpg"]);
  });

  it("a confirmed move regroups, refreshes the trash and offers undo for 8 s", async () => {
    const { store, flows, named } = await in_results();
    store.set({ badshot_selection: [2], kept: [0] });
    await flows.confirm_trash(["/f/a.jpg"]);
    expect(store.get()).toMatchObject({ trash_request: null, toast_batch: { batch_id: "b1", count: 1 }, badshot_selection: [], kept: [1] });
    expect(named("list_trash")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(7999);
    expect(store.get().toast_batch).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(store.get().toast_batch).toBeNull();
  });

  it("the toast shows when the move worked, even if the regroup after it fails", async () => {
    const { store, flows } = await in_results({ regroup: () => Promise.reject("busy") });
    await flows.confirm_trash(["/f/a.jpg"]);
    expect(store.get().toast_batch).toEqual({ batch_id: "b1", count: 1 });
    expect(store.get().error_key).not.toBe("trash");
  });

  it("a failed move shows the trash error and no toast", async () => {
    const { store, flows, named } = await in_results({ trash_photos: () => Promise.reject("/f/a.jpg: Permission denied") });
    await flows.confirm_trash(["/f/a.jpg"]);
    expect(store.get()).toMatchObject({ error_key: "trash", toast_batch: null });
    expect(named("regroup")).toHaveLength(1);
    expect(named("list_trash")).toHaveLength(1);
  });

  it("undo puts back the newest batch only, and emptying hides the toast", async () => {
    const { store, flows, named } = await in_results();
    await flows.confirm_trash(["/f/a.jpg"]);
    await flows.confirm_trash(["/f/b.jpg", "/f/c.jpg"]);
    await flows.undo_toast();
    expect(named("undo_trash")).toEqual([{ batchId: "b2" }]);
    expect(store.get().toast_batch).toBeNull();
    await flows.confirm_trash(["/f/a.jpg"]);
    await flows.empty_trash();
    expect(store.get().toast_batch).toBeNull();
    await flows.undo_toast();
    expect(named("undo_trash")).toHaveLength(1);
  });

  it("the review prompt waits until the undo toast has gone, whatever took it away", async () => {
    const { store, flows } = await in_results({}, () => true);
    await flows.confirm_trash(["/f/a.jpg"]);
    await vi.advanceTimersByTimeAsync(7999);
    expect(store.get()).toMatchObject({ review_open: false, toast_batch: { batch_id: "b1" } });
    await vi.advanceTimersByTimeAsync(1 + 1499);
    expect(store.get()).toMatchObject({ review_open: false, toast_batch: null });
    await vi.advanceTimersByTimeAsync(1);
    expect(store.get().review_open).toBe(true);

    store.set({ review_open: false });
    await flows.confirm_trash(["/f/b.jpg"]);
    await vi.advanceTimersByTimeAsync(3000);
    await flows.undo_toast();
    await vi.advanceTimersByTimeAsync(1499);
    expect(store.get().review_open).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(store.get().review_open).toBe(true);
  });

  it("an error line stays through its own refresh and goes when the results change", async () => {
    let fail = true;
    const { store, flows } = await in_results({
      trash_photos: () => (fail ? Promise.reject("/f/a.jpg: No such file or directory (os error 2)") : { batch_id: "b", count: 1 }),
      undo_trash: () => Promise.reject("busy"),
    });
    await flows.confirm_trash(["/f/a.jpg"]);
    expect(store.get().error_key).toBe("trash");
    await flows.toggle_day("2024-01-01");
    expect(store.get().error_key).toBeNull();

    fail = false;
    await flows.confirm_trash(["/f/a.jpg"]);
    await flows.undo_toast();
    expect(store.get().error_key).toBe("trash");
    await flows.import_done();
    expect(store.get().error_key).toBeNull();
  });
});

describe("photos whose file is not on this computer", () => {
  const kept_here = [photo("a.jpg"), photo("b.jpg"), { ...photo("gone.jpg"), missing: true }];
  const mixed = [
    { indices: [0, 1, 2], suggested: 0, kind: "similar", similarity: 90, reason: "sharp" },
    { indices: [0, 2], suggested: 0, kind: "exact", similarity: 100, reason: "copy" },
  ];

  async function imported() {
    const env = setup({ days: () => [], regroup: () => reply(kept_here, mixed) });
    await env.flows.import_done();
    return env;
  }

  it("are left out of a group's move to the trash, which asks nothing when no other member has a file", async () => {
    const { store, flows } = await imported();
    flows.trash_group(0);
    expect(store.get().trash_request!.map((p) => p.name)).toEqual(["b.jpg"]);
    store.set({ trash_request: null });
    flows.trash_group(1);
    expect(store.get().trash_request).toBeNull();
  });

  it("are never selected among the bad shots, nor moved from a selection", async () => {
    const { store, flows } = await imported();
    flows.toggle_badshot(2);
    expect(store.get().badshot_selection).toEqual([]);
    flows.select_badshots([2, 1]);
    expect(store.get().badshot_selection).toEqual([1]);
    store.set({ badshot_selection: [2] });
    flows.trash_badshot_selection();
    expect(store.get().trash_request).toBeNull();
  });
});
