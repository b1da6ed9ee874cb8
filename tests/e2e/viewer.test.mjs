// The photo viewer and its tools in the real window: zoom about the pointer,
// the Escape chain, keep and trash on the right photo, the copy without
// metadata, the page's colour matrices against the core's rendering, a crop
// of a turned photo, and a LUT imported and removed. Steps whose commands
// this build does not have yet are skipped.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { sleep, useApp } from "./harness.mjs";
import { pixelAt, plasma, pngFromRows } from "./fixtures.mjs";
import { makeReviewFolder } from "./review_fixtures.mjs";

const { test } = useApp();
const press = (app, key) => app.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true, cancelable: true }));", [key]);

async function available(app, cmd, args) {
  const reply = await app.invoke(cmd, args);
  return reply.ok || !String(reply.error).includes("not available");
}

let folder;

const viewerImageLoaded = (app) =>
  app.waitFor("(() => { const img = document.querySelector('.viewer .viewer-image'); return img && img.complete && img.naturalWidth > 0; })()");

// The viewer over one photo alone, as a photo grid opens it.
async function openAlone(app, photo) {
  await app.execute(`window.__vallixShell.store.set({ grid_viewer: { photos: [arguments[0]], at: 0 } });`, [photo]);
  await viewerImageLoaded(app);
}

async function openViewer(app, group, pos) {
  await app.execute(
    `const { store } = window.__vallixShell;
     const result = store.get().result;
     store.set({ results_viewer: { indices: result.groups[arguments[0]].indices, at: arguments[1], group: arguments[0] } });`,
    [group, pos],
  );
  await viewerImageLoaded(app);
  // The picture's entrance animation scales it slightly; measure after it.
  await app.waitFor("document.querySelector('.viewer .viewer-image').getAnimations().every((a) => a.playState === 'finished')");
}

test("scan a folder and open a photo: the wheel zooms about the pointer", async (app) => {
  folder = path.join(app.dirs.files, "viewer");
  makeReviewFolder(folder, { others: 0 });
  execFileSync("exiftool", ["-q", "-overwrite_original", "-GPSLatitude=48.8584", "-GPSLatitudeRef=N", "-GPSLongitude=2.2945", "-GPSLongitudeRef=E", path.join(folder, "IMG_1002.jpg")]);
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  await app.request("POST", app.path("/timeouts"), { script: 300000, pageLoad: 120000, implicit: 0 });
  await app.executeAsync("await window.__vallixShell.flows.start_scan([args[0]]);", [folder]);
  await app.execute("window.__vallixShell.store.set({ tab: 'duplicates' });");
  await app.waitFor("document.querySelectorAll('.group-card').length > 0");
  // Arriving in the results regroups once more after 200 ms, which closes any
  // viewer: wait until the result has stayed the same for a while.
  for (let stable = false; !stable; ) {
    await app.execute("window.__lastResult = window.__vallixShell.store.get().result;");
    await sleep(1500);
    stable = await app.execute("return window.__vallixShell.store.get().result === window.__lastResult;");
  }
  await openViewer(app, 0, 0);

  const outcome = await app.executeAsync(`
    const img = document.querySelector(".viewer .viewer-image");
    const stage = document.querySelector(".viewer .stage");
    const first = img.getBoundingClientRect();
    const pointer = { x: first.left + first.width * 0.7, y: first.top + first.height * 0.3 };
    const moves = [];
    for (const deltaY of [-300, -200, 150]) {
      // The picture point under the pointer before this turn of the wheel.
      const before = img.getBoundingClientRect();
      const fraction = { x: (pointer.x - before.left) / before.width, y: (pointer.y - before.top) / before.height };
      const label = document.querySelector(".viewer .zoom-label").textContent;
      stage.dispatchEvent(new WheelEvent("wheel", { deltaY, clientX: pointer.x, clientY: pointer.y, bubbles: true, cancelable: true }));
      // Wait for the new zoom to be drawn (a busy machine may take a while).
      for (let i = 0; i < 1200 && document.querySelector(".viewer .zoom-label").textContent === label; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      // Then for the picture to settle at its new size (a loaded machine draws late).
      for (let i = 0, steady = 0, last = ""; i < 600 && steady < 3; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        const rect = img.getBoundingClientRect();
        const now = JSON.stringify([rect.left, rect.top, rect.width, rect.height]);
        steady = now === last && rect.width !== before.width ? steady + 1 : 0;
        last = now;
      }
      const after = img.getBoundingClientRect();
      moves.push({ x: after.left + after.width * fraction.x - pointer.x, y: after.top + after.height * fraction.y - pointer.y, scale: after.width / first.width });
    }
    return { moves, label: document.querySelector(".viewer .zoom-label").textContent };`);
  for (const move of outcome.moves) {
    assert.ok(Math.abs(move.x) <= 1 && Math.abs(move.y) <= 1, JSON.stringify(outcome));
  }
  assert.ok(outcome.moves[0].scale > 1.5, JSON.stringify(outcome));
  assert.match(outcome.label, /^(\d+ %|1:1)$/);
});

test("Escape closes the crop, then the filter strip, then the viewer", async (app) => {
  await app.execute(`[...document.querySelectorAll(".viewer .crop-preset")].find((b) => b.textContent === "4:5").click();`);
  await app.waitFor("document.querySelector('.viewer .crop-overlay .crop-frame')");
  await app.click(".viewer .viewer-bar .btn.lb-btn");
  await app.waitFor("document.querySelector('.viewer .filter-strip')");
  await press(app, "Escape");
  await app.waitFor("!document.querySelector('.viewer .crop-overlay')");
  assert.ok(await app.execute("return !!document.querySelector('.viewer .filter-strip');"));
  await press(app, "Escape");
  await app.waitFor("!document.querySelector('.viewer .filter-strip')");
  assert.ok(await app.execute("return !!document.querySelector('.viewer');"));
  await press(app, "Escape");
  await app.waitFor("!document.querySelector('.viewer')");
});

test("keep and trash act on the photo shown", async (app) => {
  const state = await app.execute(`const s = window.__vallixShell.store.get(); return { kept: s.kept[0], members: s.result.groups[0].indices.map((i) => s.result.photos[i].path) };`);
  const other = state.kept === 0 ? 1 : 0;
  await openViewer(app, 0, other);
  await app.click(".viewer .keep-button");
  await app.waitFor(`window.__vallixShell.store.get().kept[0] === ${other}`);
  assert.ok(await app.execute("return document.querySelector('.viewer .keep-button').disabled;"));
  await app.click(".viewer .viewer-trash");
  await app.waitFor("document.querySelector('.trash-confirm')");
  const cells = await app.execute(`return [...document.querySelectorAll(".trash-confirm .trash-cell")].map((c) => c.title);`);
  assert.deepEqual(cells, [state.members[other]]);
  // The viewer under the confirmation ignores keys: Escape closes the confirmation only.
  await press(app, "Escape");
  await app.waitFor("!document.querySelector('.trash-confirm')");
  assert.ok(await app.execute("return !!document.querySelector('.viewer');"));
  await press(app, "Escape");
  await app.waitFor("!document.querySelector('.viewer')");
});

test("Remove EXIF writes a copy without GPS beside the photo", async (app, t) => {
  if (!(await available(app, "save_without_metadata", { path: "/nonexistent.jpg", file: "/nonexistent.jpg", label: "x" }))) {
    return t.skip("save_without_metadata is not in this build");
  }
  await app.execute(`const { store } = window.__vallixShell;
    const at = store.get().result.photos.findIndex((p) => p.name === "IMG_1002.jpg");
    store.set({ results_viewer: { indices: [at], at: 0 } });`);
  await app.waitFor("document.querySelector('.viewer .viewer-clean') && !document.querySelector('.viewer .viewer-clean').disabled");
  await app.click(".viewer .viewer-clean");
  await app.waitFor("document.querySelector('.viewer .viewer-note')");
  const copy = path.join(folder, "IMG_1002 (no EXIF).jpg");
  assert.ok(fs.existsSync(copy), await app.text(".viewer .viewer-note"));
  const gps = execFileSync("exiftool", ["-s", "-GPS:all", copy], { encoding: "utf8" });
  assert.equal(gps.trim(), "");
  await press(app, "Escape");
});

// A picture of four flat colour patches, known to the pixel.
function patches(file) {
  const colours = [[200, 60, 40], [40, 160, 90], [50, 80, 200], [190, 190, 170]];
  const width = 400;
  const height = 300;
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) rows.set(colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)], y * (width * 3 + 1) + 1 + x * 3);
  }
  fs.writeFileSync(file, pngFromRows(width, height, 2, rows));
  return colours;
}

test("the page's preview of each plain preset matches the core's rendering within 2 levels", async (app, t) => {
  const file = path.join(folder, "patches.png");
  patches(file);
  if (!(await available(app, "filter_preview", { file, filter: "sepia", max: 400 }))) return t.skip("filter_preview is not in this build");
  const added = await app.invokeOk("add_to_scan", { path: file });
  await openAlone(app, added);
  await app.click(".viewer .viewer-bar .btn.lb-btn");
  await app.waitFor("document.querySelector('.viewer .filter-strip')");
  const shot = path.join(app.root, "viewer.png");
  for (const id of ["bw", "sepia", "warm", "cool", "film", "vivid"]) {
    const index = await app.execute(`const tiles = [...document.querySelectorAll(".viewer .filter-tile")]; return tiles.findIndex((b) => b.textContent.includes(arguments[0]));`, [
      await app.execute("return window.__vallixStrings.translate('photoFilter.' + arguments[0]);", [id]),
    ]);
    await app.execute(`document.querySelectorAll(".viewer .filter-tile")[arguments[0]].click();`, [index]);
    await sleep(400);
    const rect = await app.execute(`const r = document.querySelector(".viewer .viewer-image").getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height, dpr: devicePixelRatio };`);
    await app.screenshot(shot);
    const core = await app.invokeOk("filter_preview", { file, filter: id, max: 400 });
    for (const [fx, fy] of [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]]) {
      const page = pixelAt(shot, (rect.left + rect.width * fx) * rect.dpr, (rect.top + rect.height * fy) * rect.dpr);
      const want = pixelAt(core, 400 * fx, 300 * fy);
      for (let c = 0; c < 3; ++c) assert.ok(Math.abs(page[c] - want[c]) <= 2, `${id} at ${fx},${fy}: page ${page} core ${want}`);
    }
  }
  await press(app, "Escape");
  await press(app, "Escape");
});

test("a 4:5 crop of a turned photo is saved beside it at the expected size", async (app, t) => {
  if (!(await available(app, "save_filtered", { path: "/nonexistent.jpg", file: "/nonexistent.jpg", label: "x", frame: [0, 0, 1, 1] }))) {
    return t.skip("save_filtered is not in this build");
  }
  const file = path.join(folder, "turned.jpg");
  plasma(file, 5, "1600x1200");
  execFileSync("exiftool", ["-q", "-overwrite_original", "-Orientation#=6", file]);
  const added = await app.invokeOk("add_to_scan", { path: file });
  await openAlone(app, added);
  await app.execute(`[...document.querySelectorAll(".viewer .crop-preset")].find((b) => b.textContent === "4:5").click();`);
  await app.waitFor("document.querySelector('.viewer .crop-save') && !document.querySelector('.viewer .crop-save').disabled");
  await app.click(".viewer .crop-save");
  const copy = path.join(folder, "turned (4×5).jpg");
  for (let i = 0; i < 100 && !fs.existsSync(copy); ++i) await sleep(100);
  // Upright the photo is 1200 x 1600; 4:5 takes its full width: 1200 x 1500.
  const size = execFileSync("identify", ["-format", "%[orientation] %w %h", copy], { encoding: "utf8" });
  assert.match(size, /(TopLeft|Undefined) 1200 1500$/);
  await press(app, "Escape");
  await press(app, "Escape");
});

test("a LUT imported from a .cube file shows in the strip and can be removed", async (app, t) => {
  if (!(await available(app, "list_luts", {}))) return t.skip("the LUT commands are not in this build");
  const cube = path.join(app.dirs.files, "Teal.cube");
  const lines = ["TITLE \"Teal\"", "LUT_3D_SIZE 2"];
  for (let b = 0; b < 2; ++b) for (let g = 0; g < 2; ++g) for (let r = 0; r < 2; ++r) lines.push(`${r * 0.8} ${g} ${b * 0.9 + 0.05}`);
  fs.writeFileSync(cube, lines.join("\n") + "\n");
  await openViewer(app, 0, 0);
  await app.click(".viewer .viewer-bar .btn.lb-btn");
  await app.waitFor("document.querySelector('.viewer .filter-strip')");
  await app.queueDialogAnswer([cube]);
  await app.click(".viewer .strip-tools .filter-tile");
  await app.waitFor("[...document.querySelectorAll('.viewer .filter-tile.on .tile-name')].some((n) => n.textContent === 'Teal')");
  await app.execute(`document.querySelector(".viewer .tile-remove").click();`);
  await app.waitFor("![...document.querySelectorAll('.viewer .tile-name')].some((n) => n.textContent === 'Teal')");
  assert.ok(await app.execute("return document.querySelector('.viewer .filter-tile.on .tile-name').textContent === 'Original';"));
  assert.ok(fs.existsSync(cube), "the original .cube file stays");
});
