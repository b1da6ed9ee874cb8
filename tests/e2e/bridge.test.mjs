// The command channel: replies, error texts, events and their order, and
// the dialogs behind the automation queue.
import assert from "node:assert/strict";
import { useApp } from "./harness.mjs";

const { test } = useApp();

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
