// Screenshots of the review screens for a person to look at: home, scan
// progress, duplicates, the trash confirmation, the trash view and the bad
// shots, the error of a failed move while scrolled down the groups, and a
// project's photos that are not on this computer, in light and dark, at the window's minimum size and at 1920x1080,
// in English and Japanese. Not part of the test suite.
//
//   VALLIX_BINARY=build/src/shell/vallix node tests/e2e/screenshots/review.mjs [out-folder]
//
// The pictures go to the given folder (default: /tmp/vallix-shots/review).
import fs from "node:fs";
import path from "node:path";
import { launchApp, sleep } from "../harness.mjs";
import { makeReviewFolder } from "../review_fixtures.mjs";
import { eachLook } from "./looks.mjs";

const out = path.resolve(process.argv[2] ?? "/tmp/vallix-shots/review");
fs.mkdirSync(out, { recursive: true });

const app = await launchApp();
try {
  const folder = path.join(app.dirs.files, "Holiday 2024");
  makeReviewFolder(folder);
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  const shell = "window.__vallixShell";
  await app.executeAsync(`await ${shell}.flows.start_scan([args[0]]);`, [folder]);
  // A batch in the trash for the trash view: the core's own when it has a trash, else a stand-in.
  const trashed = await app.executeAsync(
    `const { store, flows } = ${shell};
     const result = store.get().result;
     const group = result.groups[0];
     const photos = group.indices.filter((_, k) => k !== group.suggested).map((i) => result.photos[i]);
     try {
       await window.__vallixTransport.invoke("trash_photos", { paths: photos.map((p) => p.path) });
       await flows.refresh_groups(store.get().sim_threshold);
       await flows.refresh_trash();
       return "core";
     } catch {
       const when = Date.now() - 3600e3;
       store.set({ trash_batches: [{ batch_id: String(when), when, bytes: photos.reduce((s, p) => s + p.size, 0),
         photos: photos.map((p) => ({ stored_path: p.path, preview: p.preview, original: p.path, name: p.name, size: p.size })) }] });
       return "stand-in";
     }`,
  );
  console.log(`trash: ${trashed}`);

  // The result as scanned; the "missing" screen shows a copy in which the first group's photos are not here.
  const scanned = `(window.__scanned ??= store.get().result)`;
  const screens = {
    home: `store.set({ view: "home", error_key: null, result: ${scanned} })`,
    progress: `store.set({ view: "scanning", progress: { done: 1234, total: 5210, phase: 2 } })`,
    duplicates: `store.set({ view: "results", tab: "duplicates", cursor: { group: store.get().result.groups.length > 1 ? 1 : 0, pos: 0 } })`,
    confirm: `store.set({ view: "results", tab: "duplicates", cursor: null }); flows.trash_group(0)`,
    trash: `store.set({ trash_request: null, view: "trash" })`,
    // Arriving in the results regroups after 200 ms, which empties the selection: select after it.
    // Arriving in the results regroups, which clears the errors of the results before it: fail after that.
    error: `store.set({ view: "results", tab: "duplicates", cursor: null });
      setTimeout(() => { store.set({ error_key: "trash" }); window.scrollTo(0, document.body.scrollHeight); }, 900)`,
    missing: `const r = ${scanned}; const gone = new Set(r.groups[0].indices.filter((_, k) => k !== r.groups[0].suggested));
      store.set({ error_key: null, tab: "duplicates", result: { ...r, photos: r.photos.map((p, i) => (gone.has(i) ? { ...p, missing: true } : p)) } });
      setTimeout(() => store.set({ results_viewer: { indices: r.groups[0].indices, at: r.groups[0].suggested === 0 ? 1 : 0, group: 0 } }), 600)`,
    badshots: `store.set({ view: "results", tab: "badshot", results_viewer: null, result: ${scanned} }); setTimeout(() => store.set({ badshot_selection: store.get().result.photos.map((p, i) => i).filter((i) => store.get().result.photos[i].bad_shot?.blur >= 0.5).slice(0, 2) }), 400)`,
  };
  await eachLook(app, ["en", "ja"], async (look) => {
    for (const [name, script] of Object.entries(screens)) {
      await app.execute(`const { store, flows } = ${shell}; ${script};`);
      await sleep(["duplicates", "badshots", "error", "missing"].includes(name) ? 1400 : 500);
      const file = path.join(out, `${name}-${look}.png`);
      await app.screenshot(file);
      console.log(file);
    }
    await app.execute(`${shell}.store.set({ trash_request: null, cursor: null });`);
  });
} finally {
  await app.quit();
}
