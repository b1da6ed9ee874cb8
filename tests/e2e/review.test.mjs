// The main road of the interface in the real window with the real core: a
// folder chosen through the (queued) dialog, the scan followed phase by
// phase, the groups reviewed with the similarity slider, photos moved to the
// trash and taken back, the trash emptied, the bad shots listed; a scan
// stopped midway; folders dropped on the window.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { sleep, useApp } from "./harness.mjs";
import { makeReviewFolder } from "./review_fixtures.mjs";

const { test } = useApp();

// Records the progress labels as they change, and every command call with its time.
async function watchPage(app) {
  await app.execute(`
    if (window.__watching) return;
    window.__watching = true;
    window.__labels = [];
    const record = () => {
      const text = document.querySelector(".scan-label")?.textContent;
      if (text && window.__labels[window.__labels.length - 1] !== text) window.__labels.push(text);
    };
    new MutationObserver(record).observe(document.body, { subtree: true, childList: true, characterData: true });
    const t = window.__vallixTransport;
    const real = t.get_core();
    window.__calls = [];
    window.__holdScanReply = 0;
    t.set_core({
      call: (cmd, args) => {
        window.__calls.push({ cmd, args, at: performance.now() });
        const reply = real.call(cmd, args);
        const hold = cmd === "scan_folder" ? window.__holdScanReply : 0;
        if (!hold) return reply;
        return reply
          .finally(() => new Promise((resolve) => setTimeout(resolve, hold)))
          .finally(() => { window.__heldReplies = (window.__heldReplies ?? 0) + 1; });
      },
      subscribe: (event, handler) => real.subscribe(event, handler),
    });`);
}

const calls = (app, cmd) => app.execute("return window.__calls.filter((c) => c.cmd === arguments[0]);", [cmd]);

// Moves the slider through the values in one burst, as a quick drag does.
async function dragSlider(app, values) {
  await app.execute(
    `const input = document.querySelector(".dup-threshold input");
     for (const value of arguments[0]) {
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, String(value));
       input.dispatchEvent(new Event("input", { bubbles: true }));
     }
     window.__sliderAt = performance.now();`,
    [values],
  );
}

// Waits until no regroup has been asked for a second.
async function regroupsSettled(app) {
  for (let count = -1; ; ) {
    const now = (await calls(app, "regroup")).length;
    if (now === count) return now;
    count = now;
    await sleep(1000);
  }
}

// The group card that holds a photo of this name, and the paths it would trash.
async function trashGroupOf(app, name) {
  const paths = await app.execute(
    `const card = [...document.querySelectorAll(".group-card")].find((c) =>
       [...c.querySelectorAll(".member .name")].some((n) => n.textContent === arguments[0]));
     card.querySelector(".group-foot .btn.danger").click();
     return null;`,
    [name],
  );
  await app.waitFor("document.querySelector('.trash-confirm .confirm-move')");
  return app.execute(`return [...document.querySelectorAll(".trash-confirm .trash-cell")].map((c) => c.title);`);
}

async function trashReady(app) {
  const reply = await app.invoke("list_trash");
  return reply.ok || !String(reply.error).includes("not available");
}

let folder;
let made;

test("choose a folder, follow the scan, review the groups and the slider", async (app) => {
  folder = path.join(app.dirs.files, "collection");
  made = makeReviewFolder(folder);
  await app.waitFor("document.querySelector('.home-choose')");
  await watchPage(app);
  await app.queueDialogAnswer([folder]);
  await app.click(".home-choose");
  await app.waitFor("document.querySelector('.results-summary')", 180000);

  const labels = await app.execute("return window.__labels;");
  const order = ["Indexing files…", "Looking for duplicates…", "Scoring sharpness and similarity…", "Putting the results together…"];
  assert.equal(labels[0], order[0], JSON.stringify(labels));
  const first = (text) => labels.indexOf(text);
  assert.ok(first(order[2]) > 0, JSON.stringify(labels));
  assert.ok(first(order[3]) > first(order[2]), JSON.stringify(labels));
  if (first(order[1]) >= 0) assert.ok(first(order[1]) < first(order[2]), JSON.stringify(labels));
  assert.ok(labels.every((text) => [...order, "Checking each duplicate group…"].includes(text)), JSON.stringify(labels));

  await app.click("#tab-duplicates");
  await app.waitFor("document.querySelectorAll('.group-card').length >= 3");
  const summary = await app.execute("return document.querySelector('.results-summary').textContent;");
  assert.match(summary, /^\d+ duplicate groups · .+ reclaimable$/);

  // Three quick moves cost one regroup, 200 ms after the last, asked without photos.
  const before = await regroupsSettled(app);
  await dragSlider(app, [26, 23, 20]);
  await app.waitFor(`window.__calls.filter((c) => c.cmd === "regroup").length > ${before}`);
  await regroupsSettled(app);
  const after = (await calls(app, "regroup")).slice(before);
  assert.equal(after.length, 1, JSON.stringify(after));
  assert.deepEqual(after[0].args, { threshold: 20, days: null, withPhotos: false });
  const sliderAt = await app.execute("return window.__sliderAt;");
  assert.ok(after[0].at - sliderAt >= 195, String(after[0].at - sliderAt));
  assert.equal(await app.text(".dup-value"), "~84 %");
});

test("the keyboard cursor keeps with Enter on the page, and leaves other buttons their own Enter", async (app) => {
  const press = (key) => app.execute("document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true, cancelable: true }));", [key]);
  await app.execute("document.activeElement.blur(); window.__vallixShell.store.set({ cursor: null });");
  const first = await app.execute("return Number(document.querySelector('.group-card').dataset.group);");
  await press("ArrowRight");
  await press("Enter");
  assert.deepEqual(await app.execute("const s = window.__vallixShell.store.get(); return [s.cursor, s.kept[arguments[0]]];", [first]), [{ group: first, pos: 1 }, 1]);
  await app.waitFor("document.querySelector('.member.cursor.kept')");
  // On the slider the arrows move the slider; on the sort button Enter is the button's.
  await app.execute("document.querySelector('.sort-button').focus();");
  await press("ArrowDown");
  assert.deepEqual(await app.execute("return window.__vallixShell.store.get().cursor;"), { group: first, pos: 1 });
  await app.execute("document.activeElement.blur();");
  await press("Escape");
  assert.equal(await app.execute("return window.__vallixShell.store.get().cursor === null;"), true);
});

test("trash a group member, undo it, trash again and empty the trash", async (app, t) => {
  if (!(await trashReady(app))) return t.skip("the trash commands are not in this build");
  const [trashed] = await trashGroupOf(app, "IMG_1001.jpg");
  assert.ok(trashed.endsWith("IMG_1001.jpg"), trashed);
  const bytes = fs.readFileSync(trashed);
  await app.click(".trash-confirm .confirm-move");
  await app.waitFor("document.querySelector('.undo-toast')");
  assert.equal(fs.existsSync(trashed), false);
  await app.click(".toast-undo");
  await app.waitFor("!document.querySelector('.undo-toast')");
  // The undo may wait for the regroup the trash started; on a loaded machine that takes seconds.
  for (let i = 0; i < 300 && !fs.existsSync(trashed); ++i) await sleep(100);
  assert.ok(fs.readFileSync(trashed).equals(bytes), "the file came back changed");

  await app.waitFor("document.querySelectorAll('.group-card').length >= 3");
  // The undo regrouped, so the group keeps its suggestion again; trash what it offers now.
  const [again] = await trashGroupOf(app, "IMG_1001.jpg");
  assert.ok(again.endsWith("IMG_1001.jpg"), again);
  await app.click(".trash-confirm .confirm-move");
  await app.waitFor("document.querySelector('.trash-link')");
  const [batch] = await app.invokeOk("list_trash");
  await app.click(".trash-link");
  await app.waitFor("document.querySelectorAll('.trash-batch').length === 1");
  await app.click(".trash-empty-action");
  await app.waitFor("document.querySelector('.empty-trash .empty-confirm')");
  await app.click(".empty-trash .empty-confirm");
  await app.waitFor("document.querySelector('.trash-view .empty-state')");
  assert.equal(fs.existsSync(again), false);
  assert.equal(fs.existsSync(batch.photos[0].stored_path), false);
  await app.click(".trash-view .results-head .btn:last-child");
  await app.waitFor("document.querySelector('.tabs')");
});

test("the Bad Shot tab lists the blurred photos", async (app) => {
  await app.click("#tab-badshot");
  await app.waitFor("document.querySelector('.badshot-cell')");
  const titles = await app.execute(`return [...document.querySelectorAll(".badshot-cell")].map((c) => c.title);`);
  for (const name of made.blurred) assert.ok(titles.some((title) => title.startsWith(name + " — ")), `${name} in ${titles}`);
});

test("Stop during a scan returns home, and the late reply changes nothing", async (app) => {
  await app.click(".results-head .btn");
  await app.waitFor("document.querySelector('.home-choose')");
  // Let the regroup that follows the last arrival in the results pass first.
  await sleep(500);
  // The reply is held long enough that home shows while it is still on its way.
  await app.execute("window.__holdScanReply = 15000; window.__heldReplies = 0;");
  const regroupsBefore = (await calls(app, "regroup")).length;
  await app.queueDialogAnswer([folder]);
  await app.click(".home-choose");
  await app.waitFor("document.querySelector('.scan-stop')");
  await app.click(".scan-stop");
  await app.waitFor("document.querySelector('.home-choose')");
  assert.equal(await app.execute("return window.__heldReplies;"), 0, "home waited for the stopped scan's reply");
  await app.waitFor("window.__heldReplies === 1");
  await sleep(500);
  assert.ok(await app.execute("return !!document.querySelector('.home') && !document.querySelector('.results');"));
  assert.equal((await calls(app, "regroup")).length, regroupsBefore);
  await app.execute("window.__holdScanReply = 0;");
});

test("folders dropped on the window draw the frame and start a scan", async (app) => {
  const drag = (payload) => app.execute("window.__vallixEvent('window:drag-drop', arguments[0]);", [JSON.stringify(payload)]);
  await drag({ type: "over", position: { x: 10, y: 10 } });
  await app.waitFor("document.querySelector('.app-shell.dropping')");
  assert.equal(await app.text(".drop-text"), "Drop to start scanning");
  await drag({ type: "leave" });
  await app.waitFor("!document.querySelector('.app-shell.dropping')");
  await drag({ type: "drop", paths: [folder], position: { x: 10, y: 10 } });
  await app.waitFor("document.querySelector('.results-summary')", 120000);
  const scans = await calls(app, "scan_folder");
  assert.deepEqual(scans.at(-1).args, { paths: [folder] });
});
