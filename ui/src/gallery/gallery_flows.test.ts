import { afterEach, describe, expect, test } from "vitest";
import type { DayRecord, Photo } from "../lib/core_types";
import { type Core, set_core } from "../transport";
import { type LibraryState, include_library_days, load_day_grid } from "./gallery_flows";
import { photo } from "./test_photos";

// A core that answers from a table (a thrown value is the failure) and records the calls.
function fake_core(answers: Record<string, (args: Record<string, unknown>) => unknown>) {
  const calls: string[] = [];
  const core: Core = {
    async call(cmd, args) {
      calls.push(cmd);
      return answers[cmd](args);
    },
    subscribe: () => () => {},
  };
  set_core(core);
  return calls;
}

afterEach(() => set_core(null));

const day = (key: string, count = 1): DayRecord => ({ key, count, bytes: 10, covers: [] });

describe("include_library_days", () => {
  async function run(answers: Record<string, (args: Record<string, unknown>) => unknown>, regroup_fails = false) {
    const calls = fake_core(answers);
    let state: LibraryState = {
      library_days: [],
      library_loading: false,
      library_phase: null,
      library_included: false,
      library_error: true,
    };
    const seen: Partial<LibraryState>[] = [];
    await include_library_days(
      "/home/me/Pictures",
      [day("2024-05-01"), day("2024-05-02")],
      (patch) => {
        seen.push(patch);
        state = { ...state, ...patch };
      },
      async () => {
        calls.push("regroup");
        if (regroup_fails) throw "busy";
      },
    );
    return { calls, state, seen };
  }

  test("reads the days, includes, regroups, and removes the button", async () => {
    let asked: unknown = null;
    const { calls, state, seen } = await run({
      photos_days: (args) => ((asked = args), [day("2024-05-02", 3)]),
      include_photos_in_scan: () => 0,
    });
    expect(asked).toEqual({ libraryPath: "/home/me/Pictures", onlyDates: ["2024-05-01", "2024-05-02"] });
    expect(calls).toEqual(["photos_days", "include_photos_in_scan", "regroup"]);
    expect(seen[0]).toEqual({ library_loading: true, library_phase: "reading", library_error: false });
    expect(seen[1].library_phase).toBe("merging");
    expect(state).toEqual({
      library_days: [day("2024-05-02", 3)],
      library_loading: false,
      library_phase: null,
      library_included: true,
      library_error: false,
    });
  });

  test("a failed include skips the regroup; the days count all the same", async () => {
    const { calls, state } = await run({
      photos_days: () => [day("2024-05-01")],
      include_photos_in_scan: () => {
        throw "no";
      },
    });
    expect(calls).toEqual(["photos_days", "include_photos_in_scan"]);
    expect(state.library_included).toBe(true);
  });

  test("an unreadable folder shows the error and leaves the button for another try", async () => {
    const { calls, state } = await run({
      photos_days: () => {
        throw "not a directory";
      },
    });
    expect(calls).toEqual(["photos_days"]);
    expect(state).toEqual({
      library_days: [],
      library_loading: false,
      library_phase: null,
      library_included: false,
      library_error: true,
    });
  });

  test("nothing happens without a folder or without days", async () => {
    const calls = fake_core({});
    const update = () => calls.push("update");
    await include_library_days(null, [day("2024-05-01")], update, async () => {});
    await include_library_days("/p", [], update, async () => {});
    expect(calls).toEqual([]);
  });
});

describe("load_day_grid", () => {
  const noon = new Date(2024, 4, 1, 12).getTime() / 1000;
  const result = (photos: Photo[]) => ({ photos, groups: [], reclaimable_bytes: 0, total_files: photos.length });
  const own = photo({ name: "own.jpg", taken: noon });
  const theirs = photo({ name: "theirs.jpg", taken: noon, path: "/Pictures/theirs.jpg" });

  test("adds the pictures folder's photos of a day it holds, once each", async () => {
    const calls = fake_core({ photos_day_detail: () => [theirs, own] });
    const grid = await load_day_grid(result([own]), "2024-05-01", "/Pictures", [day("2024-05-01")], "en");
    expect(grid?.photos.map((p) => p.name)).toEqual(["own.jpg", "theirs.jpg"]);
    expect(grid?.title).toBe("Wednesday, May 1, 2024");
    expect(calls).toEqual(["photos_day_detail"]);
  });

  test("a day narrowed away opens only with the folder's photos; a failure adds none", async () => {
    fake_core({ photos_day_detail: () => [theirs] });
    expect((await load_day_grid(result([]), "2024-05-01", "/Pictures", [day("2024-05-01")], "en"))?.photos).toEqual([
      theirs,
    ]);
    fake_core({
      photos_day_detail: () => {
        throw "not a directory";
      },
    });
    expect(await load_day_grid(result([]), "2024-05-01", "/Pictures", [day("2024-05-01")], "en")).toBeNull();
    expect((await load_day_grid(result([own]), "2024-05-01", "/Pictures", [day("2024-05-01")], "en"))?.photos).toEqual([
      own,
    ]);
  });

  test("the folder is not asked for a day it does not hold; no reply opens nothing", async () => {
    const calls = fake_core({});
    expect((await load_day_grid(result([own]), "2024-05-01", "/Pictures", [day("2024-05-02")], "en"))?.photos).toEqual([
      own,
    ]);
    expect(await load_day_grid(null, "2024-05-01", "/Pictures", [day("2024-05-01")], "en")).toBeNull();
    expect(calls).toEqual([]);
  });
});
