// A scan through the page's transport in the real window: the progress events
// arrive before the reply, the reply counts the photos, and the records the
// scan made are what the day summaries and the thumbnails then show.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { useApp } from "./harness.mjs";
import { loadImage, solidPng } from "./fixtures.mjs";

const { test } = useApp();

test("scan_folder sends its progress and replies the number of photos", async (app) => {
  const folder = path.join(app.dirs.files, "photos");
  fs.mkdirSync(path.join(folder, "sub"), { recursive: true });
  fs.writeFileSync(path.join(folder, "red.png"), solidPng(64, 48, [200, 40, 40]));
  fs.writeFileSync(path.join(folder, "sub", "copy.png"), solidPng(64, 48, [200, 40, 40]));
  fs.writeFileSync(path.join(folder, "blue.png"), solidPng(50, 40, [30, 60, 200]));
  fs.writeFileSync(path.join(folder, "notes.txt"), "not a photo");

  const outcome = await app.executeAsync(
    `const [folder] = args;
     const transport = window.__vallixTransport;
     const seen = [];
     const stops = [
       await transport.listen("scan-skipped", (m) => seen.push(["scan-skipped", m.payload])),
       await transport.listen("scan-progress", (m) => seen.push(["scan-progress", m.payload])),
     ];
     const reply = await transport.invoke("scan_folder", { paths: [folder] });
     const atReply = seen.slice();
     for (const stop of stops) stop();
     const days = await transport.invoke("days", {});
     return { reply, atReply, days };`,
    [folder],
  );
  assert.equal(outcome.reply, 3);
  const events = outcome.atReply;
  assert.deepEqual(events[0], ["scan-skipped", 0]);
  assert.deepEqual(events[1], ["scan-progress", { done: 0, total: 2, phase: 1 }]);
  const phase2 = events.findIndex(([, p]) => p && p.phase === 2);
  assert.deepEqual(events[phase2], ["scan-progress", { done: 0, total: 3, phase: 2 }]);
  assert.deepEqual(events.slice(1, phase2).at(-1), ["scan-progress", { done: 2, total: 2, phase: 1 }]);
  assert.deepEqual(events.at(-1), ["scan-progress", { done: 3, total: 3, phase: 2 }]);

  // The scan is the current one: its one day holds the three photos, and the
  // covers are thumbnails the page can load.
  assert.equal(outcome.days.length, 1);
  assert.equal(outcome.days[0].count, 3);
  assert.equal(outcome.days[0].covers.length, 3);
  for (const cover of outcome.days[0].covers) {
    assert.ok(cover.startsWith(path.join(app.dirs.cache, "com.vallix.app", "previews")), cover);
    assert.equal((await loadImage(app, cover)).loaded, true, cover);
  }
});
