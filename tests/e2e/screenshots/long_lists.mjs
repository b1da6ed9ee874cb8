// Screenshots of long review lists for a person to look at: the Duplicates
// list part way down and at its end, the Bad shots grid part way down, the
// Gallery's list of many days part way down and at its end, and a day of
// many photos in its grid, in light and dark, at the window's minimum
// size and at 1920x1080, in English and Chinese. Each is taken a moment after
// a jump, so gaps left while the list catches up with the view show. Not
// part of the test suite.
//
//   VALLIX_BINARY=build/src/shell/vallix node tests/e2e/screenshots/long_lists.mjs [out-folder] [groups]
//
// The pictures go to the given folder (default: /tmp/vallix-shots/long-lists).
import fs from "node:fs";
import path from "node:path";
import { launchApp, sleep } from "../harness.mjs";
import { texturedPng } from "../fixtures.mjs";
import { eachLook } from "./looks.mjs";

const out = path.resolve(process.argv[2] ?? "/tmp/vallix-shots/long-lists");
const groups = Number(process.argv[3] ?? 300);
fs.mkdirSync(out, { recursive: true });

const app = await launchApp();
try {
  const folder = path.join(app.dirs.files, "Many");
  fs.mkdirSync(folder);
  for (let g = 0; g < groups; ++g) {
    const bytes = texturedPng(g + 1);
    for (let c = 0; c < 3; ++c) fs.writeFileSync(path.join(folder, `p${g}_${c}.png`), bytes);
  }
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  const shell = "window.__vallixShell";
  await app.executeAsync(`await ${shell}.flows.start_scan([args[0]]);`, [folder]);
  await app.waitFor(`${shell}.store.get().result?.groups.length > 0`, 600000);
  // Every photo a bad shot, so that the Bad shots grid is as long as the collection.
  await app.execute(
    `const { store } = ${shell}; const r = store.get().result;
     store.set({ result: { ...r, photos: r.photos.map((p) => ({ ...p, bad_shot: { blur: 0.8, closed_eyes: null, underexposed: null, overexposed: null } })) } });`,
  );

  // A day list of ten years, one day a day, with the scan's pictures as covers.
  await app.execute(
    `const { store } = ${shell}; const photos = store.get().result.photos;
     const days = [];
     for (let d = 0; d < 3650; ++d) {
       const covers = [0, 1, 2, 3].slice(0, 1 + (d % 4)).map((c) => { const p = photos[(d * 4 + c) % photos.length]; return p.thumb ?? p.preview; });
       days.push({ key: new Date(Date.UTC(2014, 0, 1 + d)).toISOString().slice(0, 10), count: 1 + (d % 40), bytes: 250000 * (1 + (d % 40)), covers });
     }
     store.set({ day_list: days });`,
  );

  // Each screen: how to reach it, then what the view does before the picture.
  const box = (scroller) => (scroller ? `document.querySelector("${scroller}")` : "document.scrollingElement");
  const jump = (scroller, share) => `${box(scroller)}.scrollTop = ${box(scroller)}.scrollHeight * ${share};`;
  const screens = {
    duplicates: `store.set({ tab: "duplicates", day_grid: null }); setTimeout(() => { ${jump(null, 0.45)} }, 300)`,
    "duplicates-end": `store.set({ tab: "duplicates", day_grid: null }); const end = () => { ${jump(null, 1)} }; [300, 900, 1500, 2100].forEach((t) => setTimeout(end, t))`,
    badshots: `store.set({ tab: "badshot", day_grid: null }); setTimeout(() => { ${jump(null, 0.45)} }, 300)`,
    days: `store.set({ tab: "days", day_grid: null }); setTimeout(() => { ${jump(null, 0.45)} }, 300)`,
    "days-end": `store.set({ tab: "days", day_grid: null }); const end = () => { ${jump(null, 1)} }; [300, 900, 1500, 2100, 2700, 3300].forEach((t) => setTimeout(end, t))`,
    day: `window.scrollTo(0, 0); store.set({ tab: "days", day_grid: { title: "A long day", photos: store.get().result.photos } });
      setTimeout(() => { ${jump(".photo-grid .dialog-body", 0.6)} }, 500)`,
  };
  await eachLook(app, ["en", "zh"], async (look) => {
    for (const [name, script] of Object.entries(screens)) {
      await app.execute(`const { store } = ${shell}; ${script};`);
      await sleep(3000);
      const file = path.join(out, `${name}-${look}.png`);
      await app.screenshot(file);
      console.log(file);
    }
    await app.execute(`${shell}.store.set({ day_grid: null }); window.scrollTo(0, 0);`);
  });
} finally {
  await app.quit();
}
