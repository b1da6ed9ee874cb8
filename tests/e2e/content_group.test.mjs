// The similarity model in the real window: a photograph, a crop of it and an
// unrelated photograph are scanned and regrouped, and the crop comes back in
// a group of kind "content" with its photograph, the other photo alone. After
// a restart, the same scan and regroup are served by what the first run kept
// beside the scan cache.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { useApp } from "./harness.mjs";

const { test } = useApp();
const photos = path.join(process.env.VALLIX_SOURCE_DIR, "tests", "grouping", "photos");
// The folder and reply of the first test, for the run after the restart.
let first = null;

const scanAndRegroup = (app, folder) =>
  app.executeAsync(
    `const [folder] = args;
     const t = window.__vallixTransport;
     const count = await t.invoke("scan_folder", { paths: [folder] });
     const result = await t.invoke("regroup", { threshold: 10, withPhotos: true });
     return { count, result };`,
    [folder],
  );

test("regroup puts a photo and its crop in one content group", async (app) => {
  const folder = path.join(app.dirs.files, "trip");
  fs.mkdirSync(folder);
  fs.copyFileSync(path.join(photos, "freshflower.jpg"), path.join(folder, "freshflower.jpg"));
  fs.copyFileSync(path.join(photos, "storm.jpg"), path.join(folder, "storm.jpg"));
  execFileSync("convert", [path.join(folder, "freshflower.jpg"), "-gravity", "center", "-crop", "70%x70%+0+0",
    "+repage", "-quality", "90", path.join(folder, "freshflower crop.jpg")]);

  const outcome = await scanAndRegroup(app, folder);
  first = { folder, reply: JSON.stringify(outcome.result) };
  assert.equal(outcome.count, 3);
  const { photos: scanned, groups } = outcome.result;
  const described = groups.map((g) => ({
    kind: g.kind,
    members: g.indices.map((i) => path.basename(scanned[i].path)).sort(),
  }));
  assert.deepEqual(described, [{ kind: "content", members: ["freshflower crop.jpg", "freshflower.jpg"] }]);
});

test("after a restart the kept embeddings and matches give the same reply, and nothing new is written", async (app) => {
  assert.ok(first, "runs after the first test");
  const scans = path.join(app.dirs.cache, "com.vallix.app", "scans");
  const kept = ["embeddings.bin", "content_matches.bin"];
  const inodes = () => kept.map((name) => fs.statSync(path.join(scans, name)).ino);
  const before = inodes();
  await app.restart();
  const outcome = await scanAndRegroup(app, first.folder);
  assert.equal(JSON.stringify(outcome.result), first.reply);
  // A regroup that computed nothing new leaves the files as they were.
  assert.deepEqual(inodes(), before);
});
