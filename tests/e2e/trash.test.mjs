// The trash in the real window, through the page's transport: photos of a
// scanned folder are trashed, listed, put back byte for byte, trashed again
// and emptied, and the next regroup no longer shows them.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { plasma } from "./fixtures.mjs";
import { sleep, useApp } from "./harness.mjs";

const { test } = useApp();

const sha256 = (file) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");

test("trash, list, undo and empty a batch of scanned photos", async (app) => {
  const folder = path.join(app.dirs.files, "shoot");
  fs.mkdirSync(path.join(folder, "backup"), { recursive: true });
  plasma(path.join(folder, "scene.png"), 7, "320x240");
  fs.copyFileSync(path.join(folder, "scene.png"), path.join(folder, "backup", "scene.png"));
  plasma(path.join(folder, "beach.png"), 11, "400x300");
  plasma(path.join(folder, "alone.png"), 23, "300x300");
  const chosen = [path.join(folder, "backup", "scene.png"), path.join(folder, "alone.png")];
  const before = chosen.map(sha256);

  const call = (script, args) => app.executeAsync(`const t = window.__vallixTransport; ${script}`, args);

  assert.equal(await call(`return await t.invoke("scan_folder", { paths: [args[0]] });`, [folder]), 4);
  const trashed = await call(`return await t.invoke("trash_photos", { paths: args[0] });`, [chosen]);
  assert.match(trashed.batch_id, /^[0-9]+$/);
  assert.equal(trashed.count, 2);
  for (const file of chosen) assert.equal(fs.existsSync(file), false, file);

  const listed = await call(`return await t.invoke("list_trash", {});`, []);
  assert.equal(listed.length, 1);
  assert.equal(listed[0].batch_id, trashed.batch_id);
  assert.equal(listed[0].when, Number(trashed.batch_id));
  assert.deepEqual(listed[0].photos.map((p) => p.original), chosen);
  assert.deepEqual(listed[0].photos.map((p) => p.name), ["scene.png", "alone.png"]);
  assert.equal(listed[0].bytes, listed[0].photos.reduce((sum, p) => sum + p.size, 0));

  assert.equal(await call(`return await t.invoke("undo_trash", { batchId: args[0] });`, [trashed.batch_id]), 2);
  assert.deepEqual(chosen.map(sha256), before);
  assert.deepEqual(await call(`return await t.invoke("list_trash", {});`, []), []);

  const again = await call(`return await t.invoke("trash_photos", { paths: args[0] });`, [chosen]);
  const outcome = await call(
    `const emptied = await t.invoke("empty_trash", {});
     const listed = await t.invoke("list_trash", {});
     const grouped = await t.invoke("regroup", { threshold: 10, withPhotos: true });
     return { emptied, listed, grouped };`,
    [],
  );
  assert.equal(outcome.emptied, listed[0].bytes);
  assert.deepEqual(outcome.listed, []);
  assert.equal(fs.existsSync(path.join(app.dirs.data, "com.vallix.app", "trash", again.batch_id)), false);
  for (const file of chosen) assert.equal(fs.existsSync(file), false, file);
  const shown = outcome.grouped.photos.map((p) => p.path).sort();
  assert.deepEqual(shown, [path.join(folder, "beach.png"), path.join(folder, "scene.png")]);
  // The exact pair lost its copy: no group is left.
  assert.equal(outcome.grouped.groups.length, 0);
});

test("a move that fails says so where the person is, and the line goes with the results", async (app) => {
  const folder = path.join(app.dirs.files, "pairs");
  fs.mkdirSync(path.join(folder, "copies"), { recursive: true });
  for (let i = 0; i < 6; ++i) {
    plasma(path.join(folder, `p${i}.png`), 40 + i, "320x240");
    fs.copyFileSync(path.join(folder, `p${i}.png`), path.join(folder, "copies", `p${i}.png`));
  }
  await app.setWindowRect({ width: 880, height: 600 });
  await app.executeAsync("await window.__vallixShell.flows.start_scan([args[0]]);", [folder]);
  await app.execute("window.__vallixShell.store.set({ tab: 'duplicates' });");
  await app.waitFor("document.querySelector('.group-card .group-label')?.textContent.startsWith('Group 1 of 6 ')");
  // The arrival in the results regroups once more and draws the cards again.
  await sleep(600);
  // Far down the list (cards far from the view are not drawn until it comes
  // near), a copy vanishes behind the program's back before it is moved.
  const last = ".group-card[data-group='5']";
  await app.execute("window.scrollTo(0, document.documentElement.scrollHeight);");
  await app.waitFor(`document.querySelector("${last}")`);
  const doomed = await app.execute(`const card = document.querySelector("${last}");
    card.scrollIntoView({ block: "end" });
    return [...card.querySelectorAll(".member:not(.kept) .name")].map((n) => n.title);`);
  assert.ok(await app.execute("return window.scrollY > 0;"));
  for (const file of doomed) fs.rmSync(file);
  await app.execute(`document.querySelector("${last}").querySelector(".group-foot .btn.danger").click();`);
  await app.waitFor("document.querySelector('.trash-confirm .confirm-move')");
  await app.click(".trash-confirm .confirm-move");

  await app.waitFor("document.querySelector('.error-toast')");
  const line = await app.execute(`const box = document.querySelector(".error-toast").getBoundingClientRect();
    return { text: document.querySelector(".error-toast").textContent, seen: box.top >= 0 && box.bottom <= innerHeight };`);
  assert.deepEqual(line, { text: "Some photos could not be moved.✕", seen: true });
  // A new threshold brings new results: the line about the old ones goes.
  await app.execute("window.__vallixShell.flows.set_threshold(20);");
  await app.waitFor("!document.querySelector('.error-toast')");
});
