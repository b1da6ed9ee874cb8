import { afterEach, describe, expect, it } from "vitest";
import { fake_core } from "./fake_core";
import { error_text, file_src, invoke, listen, open_dialog, set_core } from "./index";
import { ARGUMENT_PIECE, LONG_REPLY, create_webkit_core } from "./webkit_core";

afterEach(() => set_core(null));

describe("invoke", () => {
  it("resolves with the core's value and sends an empty object when no arguments are given", async () => {
    const fake = fake_core({ app_version: () => "0.5.7" });
    await expect(invoke("app_version")).resolves.toBe("0.5.7");
    expect(fake.calls).toEqual([["app_version", {}]]);
  });

  it("rejects with plain text whatever the core threw", async () => {
    fake_core({
      text: () => {
        throw "cancelled";
      },
      error: () => {
        throw new Error("boom");
      },
      object: () => {
        throw { code: 3 };
      },
    });
    await expect(invoke("nope")).rejects.toBe("Command nope not found");
    await expect(invoke("text")).rejects.toBe("cancelled");
    await expect(invoke("error")).rejects.toBe("boom");
    await expect(invoke("object")).rejects.toBe('{"code":3}');
  });

  it("routes shell operations under the shell: prefix", async () => {
    const fake = fake_core({ "shell:open_dialog": () => ["/a", "/b"] });
    await expect(open_dialog({ directory: true, multiple: true })).resolves.toEqual(["/a", "/b"]);
    expect(fake.calls[0]).toEqual(["shell:open_dialog", { directory: true, multiple: true }]);
  });
});

describe("listen", () => {
  it("hands {event, payload} to the handler until unsubscribed", async () => {
    const fake = fake_core({});
    const seen: unknown[] = [];
    const stop = await listen("scan-progress", (message) => seen.push(message));
    fake.emit("scan-progress", { done: 1, total: 2, phase: 1 });
    stop();
    fake.emit("scan-progress", { done: 2, total: 2, phase: 1 });
    expect(seen).toEqual([{ event: "scan-progress", payload: { done: 1, total: 2, phase: 1 } }]);
  });
});

describe("file_src", () => {
  it.each([
    ["/tmp/x/a b#?.png", "asset://localhost/%2Ftmp%2Fx%2Fa%20b%23%3F.png"],
    ["/home/ü/100%.jpg", "asset://localhost/%2Fhome%2F%C3%BC%2F100%25.jpg"],
  ])("encodes %s as one component", (path, url) => {
    expect(file_src(path)).toBe(url);
  });
});

describe("error_text", () => {
  it("keeps text and reads messages", () => {
    expect(error_text("library")).toBe("library");
    expect(error_text(new TypeError("bad"))).toBe("bad");
    expect(error_text(undefined)).toBe("undefined");
  });
});

describe("the desktop shell's core", () => {
  // A window whose message handler answers every post with the given reply.
  function shell_window(reply: (message: unknown) => unknown) {
    const posted: unknown[] = [];
    const target = {
      webkit: {
        messageHandlers: {
          vallix: {
            postMessage: async (message: unknown) => {
              posted.push(message);
              return reply(message);
            },
          },
        },
      },
    } as unknown as Window;
    return { target, posted };
  }

  it("parses the reply text itself, so members keep the order the core wrote", async () => {
    const { target, posted } = shell_window(() => '[true,{"photos":1,"bytes":2,"a":3}]');
    const value = await create_webkit_core(target).call("offline_set", {});
    expect(posted).toEqual([{ cmd: "offline_set", json: "{}" }]);
    expect(Object.keys(value as object)).toEqual(["photos", "bytes", "a"]);
  });

  it("parses a long reply in slices to the same value, and fails a long malformed one", async () => {
    const photos = Array.from({ length: 40000 }, (_, i) => ({ path: `/photos/ü 😀/${i}.jpg`, size: i }));
    const text = JSON.stringify([true, { photos, groups: [{ indices: [0, 1] }], total_files: photos.length }]);
    expect(text.length).toBeGreaterThan(LONG_REPLY);
    const value = await create_webkit_core(shell_window(() => text).target).call("regroup", {});
    expect(JSON.stringify(value)).toBe(JSON.stringify(JSON.parse(text)[1]));
    await expect(create_webkit_core(shell_window(() => text.slice(0, -2)).target).call("regroup", {})).rejects.toBe(
      "the desktop shell sent a malformed reply",
    );
  });

  it("takes a long reply in the pieces the shell names, and says so when one is missing", async () => {
    const text = JSON.stringify([true, { photos: ["a", "ü"], groups: [], total_files: 2 }]);
    const pieces = [text.slice(0, 9), text.slice(9, 20), text.slice(20)];
    const { target, posted } = shell_window((message) => {
      const { reply, part } = message as { reply?: number; part?: number };
      if (reply === undefined) return '{"long":7,"pieces":3}';
      if (reply !== 7 || part === undefined || !pieces[part]) throw new Error("no piece");
      return pieces[part];
    });
    const core = create_webkit_core(target);
    const value = await core.call("regroup", { threshold: 28 });
    expect(Object.keys(value as object)).toEqual(["photos", "groups", "total_files"]);
    expect(posted).toEqual([
      { cmd: "regroup", json: '{"threshold":28}' },
      { reply: 7, part: 0 },
      { reply: 7, part: 1 },
      { reply: 7, part: 2 },
    ]);
    pieces[1] = "";
    await expect(core.call("regroup", { threshold: 28 })).rejects.toBe("the desktop shell's reply could not be read");
  });

  it("sends long arguments in pieces that join to the whole text, never splitting a character", async () => {
    const { target, posted } = shell_window(() => "[true,null]");
    // A character outside the basic plane straddles the first piece's end
    // ({"paths":[" takes 11 characters).
    const paths = ["a".repeat(ARGUMENT_PIECE - 12) + "\u{1F600}", "b".repeat(ARGUMENT_PIECE)];
    await create_webkit_core(target).call("trash_photos", { paths });
    const messages = posted as { piece?: string; json?: string; call?: number; cmd?: string }[];
    expect(messages.length).toBe(3);
    expect(messages.slice(0, 2).every((m) => m.piece !== undefined && m.call === messages[2].call)).toBe(true);
    expect(messages[2].cmd).toBe("trash_photos");
    const pieces = [messages[0].piece, messages[1].piece, messages[2].json];
    expect(pieces.every((p) => p!.length <= ARGUMENT_PIECE && !/^[\udc00-\udfff]/.test(p!))).toBe(true);
    expect(JSON.parse(pieces.join(""))).toEqual({ paths });
  });

  it("fails a call whose arguments cannot be written, and sends nothing", async () => {
    const { target, posted } = shell_window(() => "[true,null]");
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    await expect(create_webkit_core(target).call("app_version", cyclic)).rejects.toMatch(
      /^the arguments of app_version could not be sent: /,
    );
    expect(posted).toEqual([]);
  });

  it("hands the shell's own operations their values as they are", async () => {
    const { target, posted } = shell_window(() => "[true,null]");
    await create_webkit_core(target).call("shell:open_url", { url: "https://example.com/" });
    expect(posted).toEqual([{ cmd: "shell:open_url", args: { url: "https://example.com/" } }]);
  });

  it.each([
    ['[false,"cancelled"]', "cancelled"],
    ["[true,", "the desktop shell sent a malformed reply"],
    ['[true,1,2]', "the desktop shell sent a malformed reply"],
    [[true, 1], "the desktop shell sent a malformed reply"],
  ])("rejects %j with %s", async (reply, error) => {
    const { target } = shell_window(() => reply);
    await expect(create_webkit_core(target).call("scan_folder", {})).rejects.toBe(error);
  });
});
