// Project files in the real window: a folder is scanned and grouped, exported
// sealed with a password through the page's transport, and imported in a
// second program with a fresh home, where the same groups come back.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { plasma } from "./fixtures.mjs";
import { launchApp, useApp } from "./harness.mjs";

const { test } = useApp();

// The groups as sorted member names with their kinds, comparable across machines.
function describe(result, root) {
  return result.groups
    .map((g) => ({
      kind: g.kind,
      kept: path.relative(root, result.photos[g.indices[g.suggested]].path),
      members: g.indices.map((i) => path.relative(root, result.photos[i].path)).sort(),
    }))
    .sort((a, b) => a.kept.localeCompare(b.kept));
}

// A scene with its exact copy in a backup folder, and a beach photo with a smaller copy.
function make_copies(folder) {
  fs.mkdirSync(path.join(folder, "backup"), { recursive: true });
  plasma(path.join(folder, "scene.png"), 7, "640x480");
  fs.copyFileSync(path.join(folder, "scene.png"), path.join(folder, "backup", "scene.png"));
  plasma(path.join(folder, "beach.png"), 11, "800x600");
  execFileSync("convert", [path.join(folder, "beach.png"), "-resize", "50%", "-quality", "90",
    path.join(folder, "beach small.jpg")]);
}

const regroup = `const t = window.__vallixTransport;
  return await t.invoke("regroup", { threshold: 10, withPhotos: true });`;

test("peeking at a FIFO answers at once and the window stays responsive", async (app) => {
  const fifo = path.join(app.dirs.files, "pipe.vallix");
  execFileSync("mkfifo", [fifo]);
  const outcome = await app.executeAsync(
    `const [fifo] = args;
     const t = window.__vallixTransport;
     let error = null;
     try { await t.invoke("peek_project", { path: fifo }); } catch (e) { error = String(e); }
     const version = await t.invoke("app_version", {});
     return { error, version };`,
    [fifo],
  );
  assert.equal(outcome.error, "could not read the file: not a regular file");
  assert.equal(outcome.version, "0.5.7");
});

test("photos an import marked missing offer nothing that needs their file", async (app) => {
  const folder = path.join(app.dirs.files, "trip");
  make_copies(folder);
  const file = path.join(app.dirs.files, "trip.vallix");
  await app.executeAsync(
    `const [folder, dest] = args;
     const t = window.__vallixTransport;
     await t.invoke("scan_folder", { paths: [folder] });
     await t.invoke("export_project", { dest, mode: "project", threshold: 28, name: "Trip", password: null });`,
    [folder, file],
  );
  // Where the project is opened, only the large beach photo is on the disk.
  for (const name of ["scene.png", "backup/scene.png", "beach small.jpg"]) fs.rmSync(path.join(folder, name));
  const imported = await app.executeAsync(
    `const [file, folder] = args;
     const reply = await window.__vallixTransport.invoke("import_project",
       { path: file, password: null, searchRoot: folder, restoreRoot: null });
     await window.__vallixShell.flows.import_done();
     window.__vallixShell.store.set({ tab: "duplicates" });
     return reply;`,
    [file, folder],
  );
  assert.equal(imported.missing, 3);
  await app.waitFor("document.querySelectorAll('.group-card').length === 2");

  const cards = () =>
    app.execute(`return [...document.querySelectorAll(".group-card")].map((card) => ({
      names: [...card.querySelectorAll(".member .name")].map((n) => n.textContent).sort().join("|"),
      trash: card.querySelector(".group-foot .btn.danger")?.textContent ?? null,
    })).sort((a, b) => a.names.localeCompare(b.names));`);
  // Both copies of the scene are missing, and the beach group keeps the one photo that is here.
  assert.deepEqual(await cards(), [
    { names: "beach small.jpg|beach.png", trash: null },
    { names: "scene.png|scene.png", trash: null },
  ]);
  // Keeping the missing copy instead leaves the photo that is here to move, and only it.
  await app.execute(`[...document.querySelectorAll(".member")].find((m) => m.querySelector(".name").textContent === "beach small.jpg").click();`);
  await app.waitFor("document.querySelector('.group-card .group-foot .btn.danger')");
  assert.equal((await cards())[0].trash, "Move 1 photo to trash");

  // The viewer of a missing photo shows it and its findings, but offers no copy, edit or trash.
  const bar = async (name) => {
    // One viewer at a time: the bar read is the one drawn for this photo.
    await app.execute("window.__vallixShell.store.set({ results_viewer: null });");
    await app.waitFor("!document.querySelector('.viewer .viewer-bar')");
    await app.execute(
      `const { store } = window.__vallixShell;
       const result = store.get().result;
       const index = result.photos.findIndex((p) => p.name === arguments[0]);
       const group = result.groups.findIndex((g) => g.indices.includes(index));
       store.set({ results_viewer: { indices: result.groups[group].indices, at: result.groups[group].indices.indexOf(index), group } });`,
      [name],
    );
    await app.waitFor("document.querySelector('.viewer .viewer-bar .keep-button')");
    return app.execute(`const bar = document.querySelector(".viewer .viewer-bar");
      return bar && { clean: !!bar.querySelector(".viewer-clean"), crop: !!bar.querySelector(".crop-group"),
        trash: !!bar.querySelector(".viewer-trash"), keep: !!bar.querySelector(".keep-button"),
        filters: [...bar.querySelectorAll(".lb-btn")].some((b) => b.textContent === "Filters") };`);
  };
  assert.deepEqual(await bar("beach small.jpg"), { clean: false, crop: false, trash: false, keep: true, filters: false });
  assert.deepEqual(await bar("beach.png"), { clean: true, crop: true, trash: true, keep: true, filters: true });
  await app.execute("window.__vallixShell.store.set({ results_viewer: null });");
});

test("a sealed export imports in a fresh home with the same groups", async (app) => {
  const folder = path.join(app.dirs.files, "shoot");
  make_copies(folder);
  plasma(path.join(folder, "alone.png"), 23, "500x500");

  const exported = await app.executeAsync(
    `const [folder, dest] = args;
     const t = window.__vallixTransport;
     await t.invoke("scan_folder", { paths: [folder] });
     const groups = await t.invoke("regroup", { threshold: 10, withPhotos: true });
     const estimate = await t.invoke("export_estimate", { mode: "originals" });
     const reply = await t.invoke("export_project",
       { dest, mode: "originals", threshold: 10, name: "Shoot", password: "correct horse" });
     const peek = await t.invoke("peek_project", { path: reply.path });
     return { groups, estimate, reply, peek };`,
    [folder, path.join(app.dirs.files, "shoot")],
  );
  assert.equal(exported.reply.path, path.join(app.dirs.files, "shoot.vallix"));
  assert.equal(exported.reply.photos, 5);
  assert.equal(exported.reply.encrypted, true);
  assert.equal(exported.estimate.photos, 5);
  assert.deepEqual(exported.peek, {
    encrypted: true, has_thumbnails: true, has_originals: true,
    photos: exported.peek.photos, bytes: fs.statSync(exported.reply.path).size,
  });
  const before = describe(exported.groups, folder);
  assert.equal(before.length, 2, JSON.stringify(before));

  // The file goes to another machine: a second program with a home of its own.
  const carried = fs.mkdtempSync(path.join(os.tmpdir(), "vallix-e2e-carried-"));
  const file = path.join(carried, "shoot.vallix");
  fs.copyFileSync(exported.reply.path, file);
  await app.quit();
  const other = await launchApp();
  try {
    const wrong = await other.executeAsync(
      `const [file] = args;
       try { await window.__vallixTransport.invoke("import_project", { path: file, password: "wrong" }); return "opened"; }
       catch (error) { return String(error); }`,
      [file],
    );
    assert.match(wrong, /wrong password, or the file has been altered/);
    const imported = await other.executeAsync(
      `const [file] = args;
       return await window.__vallixTransport.invoke("import_project", { path: file, password: "correct horse" });`,
      [file],
    );
    assert.deepEqual(imported, {
      name: "Shoot", photos: 5, resolved: 5, relocated: 0, missing: 0, restored: 5, kept_existing: 0,
      encrypted: true,
    });
    const restoreFolder = path.join(other.dirs.data, "com.vallix.app", "imported", "shoot");
    assert.ok(fs.existsSync(path.join(restoreFolder, "backup", "scene.png")));
    const after = describe(await other.executeAsync(regroup), restoreFolder);
    assert.deepEqual(after, before);
  } finally {
    await other.quit();
    fs.rmSync(carried, { recursive: true, force: true });
  }
});
