// The trash in the real window, through the page's transport: photos of a
// scanned folder are trashed, listed, put back byte for byte, trashed again
// and emptied, and the next regroup no longer shows them.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { plasma } from "./fixtures.mjs";
import { useApp } from "./harness.mjs";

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
