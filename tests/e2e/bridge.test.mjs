// The command channel: replies, error texts, events and their order, and
// the dialogs behind the automation queue.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { ROOM_MS, sleep, useApp } from "./harness.mjs";

// The program's standard error goes to a file in the test's folder, where the
// shell's word on a page that had to be loaded again can be read.
const { test, app: running } = useApp({ wrap: (binary, root) => `exec "${binary}" 2>>"${root}/stderr.log"` });
const stderr_text = () => fs.readFileSync(path.join(running().root, "stderr.log"), "utf-8");

// [pid, name] of every process started with the test's own home folder.
function app_processes(root) {
  const home = `HOME=${root}/home\0`;
  const found = [];
  for (const pid of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/environ`, "latin1").includes(home)) continue;
      found.push([pid, fs.readFileSync(`/proc/${pid}/comm`, "utf-8").trim()]);
    } catch {}
  }
  return found;
}

test("a command resolves with its value", async (app) => {
  assert.deepEqual(await app.invoke("app_version"), { ok: true, value: "0.5.7" });
});

test("an unknown command rejects with the plain text naming it", async (app) => {
  assert.deepEqual(await app.invoke("nope"), { ok: false, error: "Command nope not found", type: "string" });
  const shellOp = await app.invoke("shell:nope");
  assert.equal(shellOp.error, "Command shell:nope not found");
});

test("a bad argument rejects with the command's exact argument text", async (app) => {
  const result = await app.invoke("regroup", { threshold: 28.5, withPhotos: true });
  assert.equal(result.ok, false);
  assert.equal(result.type, "string");
  assert.ok(
    result.error.startsWith("invalid args `threshold` for command `regroup`: invalid type: "),
    `got: ${result.error}`,
  );
});

test("500 events from a worker arrive in order, all before the call's reply", async (app) => {
  const outcome = await app.executeAsync(`
    const transport = window.__vallixTransport;
    const seen = [];
    const stop = await transport.listen("automation-probe", (message) => seen.push(message.payload.seq));
    const reply = await transport.invoke("shell:automation_emit", { event: "automation-probe", count: 500 });
    const atReply = seen.length;
    stop();
    return { reply, atReply, inOrder: seen.every((seq, i) => seq === i) };`);
  assert.deepEqual(outcome, { reply: { emitted: 500 }, atReply: 500, inOrder: true });
});

test("an event name outside the allowed characters is not sent", async (app) => {
  const outcome = await app.executeAsync(`
    const transport = window.__vallixTransport;
    let count = 0;
    const stop = await transport.listen("bad name", () => ++count);
    await transport.invoke("shell:automation_emit", { event: "bad name", count: 3 });
    stop();
    return count;`);
  assert.equal(outcome, 0);
});

test("dialogs answer from the test queue and record what was asked", async (app) => {
  await app.invokeOk("shell:automation_dialog_requests"); // start from an empty log
  await app.queueDialogAnswer(["/photos/a", "/photos/b"]);
  await app.queueDialogAnswer("/tmp/out.vallix");
  const answers = await app.executeAsync(`
    const t = window.__vallixTransport;
    return [
      await t.open_dialog({ directory: true, multiple: true, title: "Folders" }),
      await t.save_dialog({ defaultPath: "/tmp/x.vallix", filters: [{ name: "Project", extensions: ["vallix"] }] }),
      await t.open_dialog({ filters: [{ name: "LUT", extensions: ["cube"] }] }),
    ];`);
  assert.deepEqual(answers, [["/photos/a", "/photos/b"], "/tmp/out.vallix", null]);
  const log = await app.invokeOk("shell:automation_dialog_requests");
  assert.deepEqual(
    log.map((r) => [r.kind, r.directory, r.multiple, r.title, r.defaultPath, r.filters]),
    [
      ["open", true, true, "Folders", "", []],
      ["save", false, false, "", "/tmp/x.vallix", [{ name: "Project", extensions: ["vallix"] }]],
      ["open", false, false, "", "", [{ name: "LUT", extensions: ["cube"] }]],
    ],
  );
});

test("the opener refuses addresses outside http, https, mailto and tel", async (app) => {
  const result = await app.invoke("shell:open_url", { url: "file:///etc/passwd" });
  assert.equal(result.ok, false);
});

test("a command name is matched byte for byte: a NUL after it makes an unknown name", async (app) => {
  assert.deepEqual(await app.invoke("app_version\u0000"), {
    ok: false,
    error: "Command app_version\u0000 not found",
    type: "string",
  });
  assert.deepEqual(await app.invoke("shell:open_url\u0000", { url: "https://example.com" }), {
    ok: false,
    error: "Command shell:open_url\u0000 not found",
    type: "string",
  });
});

test("arguments the JSON reader refuses reject with the reader's own text", async (app) => {
  let deep = "x";
  for (let i = 0; i < 200; ++i) deep = [deep];
  const nested = await app.invoke("undo_trash", { batchId: deep });
  assert.equal(nested.error, "invalid args `batchId` for command `undo_trash`: recursion limit exceeded at line 1 column 138");
  const surrogate = await app.invoke("undo_trash", { batchId: "a\ud800b" });
  assert.equal(
    surrogate.error,
    "invalid args `batchId` for command `undo_trash`: unexpected end of hex escape at line 1 column 20",
  );
});

// A list of a hundred thousand long paths is what the page sends to trash or
// export a large collection; fifty megabytes is beyond any call it makes.
test("huge and deeply nested arguments are answered, and do not hold up the calls after them", async (app) => {
  const outcome = await app.executeAsync(`
    const transport = window.__vallixTransport;
    const timed = (promise) => {
      const start = performance.now();
      return promise.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }))
        .then((result) => ({ ...result, ms: performance.now() - start, end: performance.now() }));
    };
    const paths = [];
    for (let i = 0; i < 100000; ++i) paths.push("/home/someone/Pictures/2024/a long holiday in the mountains/IMG_" + (100000 + i) + ".JPG");
    const list = timed(transport.invoke("undo_trash", { batchId: paths }));
    const huge = timed(transport.invoke("undo_trash", { batchId: "x".repeat(50 * 1024 * 1024) }));
    await new Promise((resolve) => setTimeout(resolve, 50));
    const small = await timed(transport.invoke("app_version"));
    let deep = 1;
    for (let i = 0; i < 100000; ++i) deep = [deep];
    const nested = await timed(transport.invoke("undo_trash", { batchId: deep }));
    return { list: await list, huge: await huge, small, nested };`);
  // Each long argument reached the command whole: it reads it and refuses its type.
  assert.match(outcome.list.error, /^invalid args `batchId` for command `undo_trash`: invalid type: sequence/);
  assert.equal(outcome.huge.error, "invalid batch id");
  assert.deepEqual([outcome.small.ok, outcome.small.value], [true, "0.5.7"]);
  // Not a measure of speed: the small call, sent after the huge one, is
  // answered first (it used to wait until the huge one was read whole).
  assert.ok(outcome.small.end < outcome.huge.end, JSON.stringify(outcome));
  // Nested too deep for the page's stack or for the core's reader: either way
  // the call is answered (it used to wait for ever).
  assert.match(
    outcome.nested.error,
    /^(the arguments of undo_trash could not be sent: |invalid args `batchId` for command `undo_trash`: recursion limit exceeded)/,
  );
});

// A reply of more than a mebibyte reaches the page in pieces; here the name
// of an unknown command comes back inside its error text.
test("a reply too long for one message arrives whole", async (app) => {
  const name = "ü".repeat(1 << 20) + "x".repeat(1 << 20);
  const outcome = await app.executeAsync(
    `return window.__vallixTransport.invoke(args[0]).then(() => "resolved", (error) => String(error));`,
    [name],
  );
  assert.equal(outcome, "Command " + name + " not found");
});

test("replies keep the order in which the core wrote their members, call after call", async (app) => {
  const orders = await app.executeAsync(`
    const transport = window.__vallixTransport;
    const seen = new Set();
    for (let i = 0; i < 12; ++i) {
      const usage = await transport.invoke("cache_usage");
      const offline = await transport.invoke("offline_set");
      const regroup = await transport.invoke("regroup", { threshold: 28, withPhotos: true });
      seen.add(JSON.stringify([Object.keys(usage), Object.keys(offline), Object.keys(regroup)]));
    }
    return [...seen].map((text) => JSON.parse(text));`);
  assert.deepEqual(orders, [
    [
      ["previews_bytes", "previews_files", "scans_bytes", "scans_files"],
      ["count", "bytes"],
      ["photos", "groups", "reclaimable_bytes", "total_files"],
    ],
  ]);
});

test("a mail link may carry only the address, subject, body, cc and bcc", async (app) => {
  for (const url of [
    "mailto:someone@example.com?attach=/etc/passwd",
    "mailto:someone@example.com?subject=Hi&attachment=/etc/passwd",
  ]) {
    const result = await app.invoke("shell:open_url", { url });
    assert.equal(result.ok, false, url);
  }
});

// Last in this file: the driver gives up its session when the page crashes.
test("when the page's web process dies, the shell loads the page again and says so", async (app) => {
  const web_processes = () => app_processes(app.root).filter(([, name]) => name.startsWith("WebKitWebProces"));
  const before = web_processes().map(([pid]) => pid);
  assert.equal(before.length, 1);
  // Killed as a crash would end it.
  process.kill(Number(before[0]), "SIGKILL");
  const end = Date.now() + ROOM_MS;
  while (!/web process crashed; loading the page again/.test(stderr_text()) && Date.now() < end) await sleep(100);
  assert.match(stderr_text(), /vallix: the page's web process crashed; loading the page again/);
  // The page is loading again in a new web process of the same program.
  while (web_processes().every(([pid]) => before.includes(pid)) && Date.now() < end) await sleep(100);
  const after = web_processes().map(([pid]) => pid);
  assert.equal(after.length, 1);
  assert.notEqual(after[0], before[0]);
  assert.ok(app_processes(app.root).some(([, name]) => name === "vallix"));
});
