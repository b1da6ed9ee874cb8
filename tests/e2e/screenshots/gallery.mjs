// Screenshots of the gallery (by day and by colour), a day's grid and the
// overview, in both themes, at the smallest and a large window size, in
// English and Chinese, for a person to look at. Not part of the test suite.
//
//   VALLIX_BINARY=build/src/shell/vallix node tests/e2e/screenshots/gallery.mjs [out-folder]
//
// The pictures go to the folder given (default: vallix-shots/gallery in the
// system's temporary folder), never into the repository.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchApp, sleep } from "../harness.mjs";
import { makePhotos, sampleShoot } from "../gallery_fixtures.mjs";

const out = path.resolve(process.argv[2] ?? path.join(os.tmpdir(), "vallix-shots", "gallery"));
const only = process.env.VALLIX_SHOTS_ONLY; // e.g. "grid" or "stats-dark"

// "stats-end" is the overview scrolled to its last panels.
const SCREENS = ["days", "colour", "grid", "stats", "stats-end"];
const SIZES = [
  [880, 600],
  [1920, 1080],
];

// Waits until every picture on the page has loaded (or failed) and the fonts are in.
async function settle(app) {
  await app.executeAsync(`
    await document.fonts.ready;
    for (let i = 0; i < 100; i++) {
      const pending = [...document.images].filter((img) => !img.complete && img.loading !== "lazy");
      if (pending.length === 0) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  `);
  await sleep(400);
}

// A new window size reaches the page's zoom a moment later: waits until the
// page's width has stayed the same for half a second.
async function settleSize(app) {
  let last = -1;
  for (let stable = 0; stable < 5; ) {
    await sleep(100);
    const width = await app.execute("return window.innerWidth;");
    stable = width === last ? stable + 1 : 0;
    last = width;
  }
}

// Shows a screen in the results frame, from a fresh tab (the gallery's own
// grouping and sort start again whenever its tab is shown) and with no day
// selected. The day list shows its second day selected, and the grid its
// pick mode with one photo picked.
async function show(app, screen) {
  const stats = screen.startsWith("stats");
  await app.executeAsync(`const { flows, store } = window.__vallixShell;
    store.set({ day_grid: null, tab: "addFolders" });
    if (store.get().selected_days.length) await flows.clear_days();`);
  await app.waitFor("!document.querySelector('.gallery, .overview')");
  await app.pageClick(stats ? "#tab-stats" : "#tab-days");
  if (stats) {
    await app.waitFor("document.querySelector('.world-map')");
    await app.execute(`window.scrollTo(0, arguments[0] ? document.body.scrollHeight : 0);`, [screen === "stats-end"]);
    return;
  }
  await app.waitFor("document.querySelector('.day-card')");
  if (screen === "days") {
    await app.pageClick(".day-card:nth-child(2) .day-check");
    await app.waitFor("document.querySelector('.day-card.selected-day')");
  }
  if (screen === "colour") await app.pageClick(".gallery-actions button[aria-pressed]");
  if (screen === "grid") {
    await app.pageClick(".day-card:nth-child(3) .card-open");
    await app.waitFor("document.querySelector('.photo-grid .masonry-cell')");
    await app.pageClick(".photo-grid .dialog-actions .btn.primary");
    await app.waitFor("document.querySelector('.photo-grid .pick-mark')");
    await app.pageClick(".photo-grid .pick-mark");
  }
}

const app = await launchApp();
try {
  const folder = path.join(app.dirs.files, "shoot");
  sampleShoot(folder);
  // The pictures folder has more photos of two of the scan's days.
  const pictures = path.join(app.dirs.files, "Pictures");
  makePhotos(pictures, [
    { name: "DSC_0001.jpg", colour: "#3a4", taken: "2024:01:02 17:00:00" },
    { name: "DSC_0002.jpg", colour: "#e83", taken: "2024:01:02 17:05:00", width: 300, height: 420 },
    { name: "DSC_0003.jpg", colour: "#36c", taken: "2023:07:14 07:30:00" },
  ]);
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  await app.executeAsync(
    `const { flows, store } = window.__vallixShell;
     store.set({ library_path: args[1] });
     await flows.start_scan([args[0]]);`,
    [folder, pictures],
  );
  // Count the pictures folder in once; the state stays for every shot after.
  await show(app, "days");
  await app.pageClick(".gallery-actions .btn:nth-child(3)");
  await app.waitFor("!document.querySelector('.gallery-actions [aria-busy=true]') && !!document.querySelector('.card-facts')", 60000);
  await app.waitFor("[...document.querySelectorAll('.card-facts')].some((f) => f.textContent.includes('+'))", 60000);

  fs.mkdirSync(out, { recursive: true });
  for (const lang of ["en", "zh"]) {
    await app.executeAsync(`await window.__vallixStrings.change_language(args[0]);`, [lang]);
    for (const theme of ["light", "dark"]) {
      await app.execute(`window.__vallixShell.store.set({ theme_choice: arguments[0] });`, [theme]);
      for (const [width, height] of SIZES) {
        await app.setWindowRect({ width, height });
        await settleSize(app);
        for (const screen of SCREENS) {
          const name = `${screen}-${theme}-${lang}-${width}x${height}`;
          if (only && !name.includes(only)) continue;
          await show(app, screen);
          await settle(app);

          console.log(await app.screenshot(path.join(out, name + ".png")));
        }
      }
    }
  }
} finally {
  await app.quit();
}
