// Filtered previews and copies through the page's transport in the real
// window: a scanned photo's preview is a file the page can show, and a
// cropped copy of an orientation-6 photo lands beside it, upright.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { useApp } from "./harness.mjs";
import { loadImage, plasma } from "./fixtures.mjs";

const { test } = useApp();

test("filter_preview of a scanned photo gives a file the page shows", async (app) => {
  const folder = path.join(app.dirs.files, "photos");
  fs.mkdirSync(folder, { recursive: true });
  const photo = path.join(folder, "beach.jpg");
  plasma(photo, 5, "900x600");
  assert.equal(await app.invokeOk("scan_folder", { paths: [folder] }), 1);

  const preview = await app.invokeOk("filter_preview", { file: photo, filter: "flash", max: 240 });
  assert.ok(preview.startsWith(path.join(app.dirs.cache, "com.vallix.app", "previews") + "/"), preview);
  assert.match(path.basename(preview), /^[0-9a-f]{64}\.jpg$/);
  const shown = await loadImage(app, preview);
  assert.equal(shown.loaded, true);
  assert.equal(shown.width, 240);
  assert.equal(await app.invokeOk("filter_preview", { file: photo, filter: "flash", max: 240 }), preview);
  assert.equal((await app.invoke("filter_preview", { file: photo, filter: "nope", max: 240 })).error, "unknown filter");
});

test("save_filtered writes an upright 4:5 copy beside an orientation-6 photo", async (app) => {
  const folder = path.join(app.dirs.files, "trip");
  fs.mkdirSync(folder, { recursive: true });
  const photo = path.join(folder, "name.jpg");
  // Stored 1200 x 800 and turned by orientation 6: upright it is 800 x 1200.
  plasma(photo, 8, "1200x800");
  execFileSync("exiftool", ["-overwrite_original", "-Orientation#=6", "-Make=Camco", photo]);
  // 4:5 of the upright picture: the whole width and 1000 of its 1200 rows.
  const frame = [0, 0.1, 1, 1000 / 1200];
  const copy = await app.invokeOk("save_filtered", { path: photo, file: photo, filter: null, frame, label: "4×5" });
  assert.equal(copy, path.join(folder, "name (4×5).jpg"));
  assert.equal(execFileSync("identify", ["-format", "%wx%h", copy]).toString(), "800x1000");
  assert.equal(execFileSync("exiftool", ["-s3", "-Orientation", "-Make", copy]).toString(), "Camco\n");
  const again = await app.invokeOk("save_filtered", { path: photo, file: photo, frame, label: "4×5" });
  assert.equal(again, path.join(folder, "name (4×5) 2.jpg"));
});
