// Screenshots of the dialogs and the settings, for a person to look at: every
// scene in both themes, at the window's smallest size and at full HD, in
// English and German. Not part of the test suite.
//
//   VALLIX_BINARY=build/src/shell/vallix node tests/e2e/screenshots/dialogs.mjs [out-dir] [filter]
//
// The pictures go to out-dir (default: a "vallix-dialog-shots" folder in the
// system temp folder), named scene-theme-lang-WxH.png; `filter` keeps only
// the scenes whose name contains it. The dialogs open over the results of a
// small scanned folder. Commands whose replies a scene needs (an estimate
// with left-out photos, a sealed project, a failed write) are answered by a
// stand-in installed in the page; everything else goes to the real core.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { solidPng } from "../fixtures.mjs";
import { launchApp, sleep } from "../harness.mjs";

const out = process.argv[2] ?? path.join(os.tmpdir(), "vallix-dialog-shots");
const filter = process.argv[3] ?? "";

// Routes the commands named in window.__shotAnswers to their stand-in
// ({value}, {error} or a function of the arguments) and every other call to
// the shell, as the page's own transport would.
const INSTALL_STAND_IN = `
  window.__shotAnswers = {};
  const real = window.__vallixTransport.get_core();
  window.__vallixTransport.set_core({
    async call(cmd, args) {
      const answer = window.__shotAnswers[cmd];
      if (!answer) return real.call(cmd, args);
      if (typeof answer === "function") return answer(args);
      if ("error" in answer) throw answer.error;
      return answer.value;
    },
    subscribe: (event, handler) => real.subscribe(event, handler),
  });`;

const none = { library: 0, unsafe_name: 0, outside_roots: 0 };
const sealed_peek = { encrypted: true, has_thumbnails: true, has_originals: false, photos: 1232, bytes: 48213 };
const originals_peek = { encrypted: false, has_thumbnails: true, has_originals: true, photos: 2464, bytes: 9_800_000_000 };
const full_cache = { previews_bytes: 412_337_000, previews_files: 4928, scans_bytes: 3_114_000, scans_files: 1 };

// How each dialog is opened: a change of the root's state, as its opener makes it.
const OPEN = {
  send: "store.set({ send_open: true })",
  export: "store.set({ export_open: true })",
  open: 'store.set({ project_to_open: "/home/anna/Exports/Summer 2024.vallix" })',
  settings: "store.set({ settings_open: true })",
  // On the home view clearing keeps the settings open, with what was freed.
  "settings-home": "store.set({ view: 'home', settings_open: true })",
  "settings-scanning": "store.set({ view: 'scanning', progress: { done: 1234, total: 5210, phase: 2 }, settings_open: true })",
  guide: "store.set({ guide_open: true })",
  review: "store.set({ review_open: true })",
};
const CLOSE_ALL = `store.set({ send_open: false, export_open: false, project_to_open: null, settings_open: false,
  guide_open: false, review_open: false, view: "results" })`;

// Each scene: the dialog to show, the stand-in answers, and what to do before the picture.
const scenes = [
  { name: "send", dialog: "send" },
  {
    name: "export-form",
    dialog: "export",
    answers: { export_estimate: { value: { photos: 1232, bytes: 418_640, skipped: { ...none, unsafe_name: 2 } } } },
    async act(app) {
      await app.waitFor("document.querySelector('#export-estimate')");
      await app.pageClick("#export-protect");
      await app.typeInto("#export-password", "correct horse");
      await app.typeInto("#export-password-again", "correct hors");
    },
  },
  {
    name: "export-failed",
    dialog: "export",
    answers: {
      export_estimate: { value: { photos: 1232, bytes: 418_640, skipped: none } },
      export_project: { error: "could not write the file: Permission denied (os error 13)" },
    },
    async act(app) {
      await app.pageClick("#export-mode-originals");
      await app.queueDialogAnswer("/mnt/readonly/Summer.vallix");
      await app.pageClick("#export-go");
      await app.waitFor("document.querySelector('#export-error')");
    },
  },
  {
    name: "export-done",
    dialog: "export",
    answers: {
      export_estimate: { value: { photos: 1232, bytes: 418_640, skipped: none } },
      export_project: {
        value: {
          path: "/home/anna/Exports/Summer.vallix",
          bytes: 48_213_775,
          photos: 1232,
          encrypted: true,
          skipped: { library: 0, unsafe_name: 2, outside_roots: 1 },
        },
      },
    },
    async act(app) {
      await app.queueDialogAnswer("/home/anna/Exports/Summer.vallix");
      await app.pageClick("#export-go");
      await app.waitFor("document.querySelector('#export-done')");
    },
  },
  {
    name: "open-sealed",
    dialog: "open",
    answers: { peek_project: { value: sealed_peek } },
    wait: "#open-description",
  },
  {
    name: "open-originals",
    dialog: "open",
    answers: { peek_project: { value: originals_peek } },
    async act(app) {
      await app.waitFor("document.querySelector('#open-description')");
      await app.queueDialogAnswer("/home/anna/Pictures/Restored from Summer 2024");
      await app.pageClick("#open-restore-root");
      await app.waitFor("document.querySelector('#open-restore-root .mono')");
    },
  },
  {
    name: "open-wrong-password",
    dialog: "open",
    answers: {
      peek_project: { value: sealed_peek },
      import_project: { error: "wrong password, or the file has been altered" },
    },
    async act(app) {
      await app.waitFor("document.querySelector('#open-password')");
      await app.typeInto("#open-password", "guess");
      await app.pageClick("#open-go");
      await app.waitFor("document.querySelector('#open-error')");
    },
  },
  { name: "open-not-a-project", dialog: "open", answers: { peek_project: { error: "not a Vallix project file" } }, wait: ".open-dialog .error" },
  {
    name: "open-newer-format",
    dialog: "open",
    answers: { peek_project: { error: "this project was made by a newer Vallix (format 2, this build reads up to 1)" } },
    wait: ".open-dialog .error",
  },
  {
    name: "open-done",
    dialog: "open",
    answers: {
      peek_project: { value: originals_peek },
      import_project: {
        value: { name: "Summer 2024", photos: 2464, resolved: 2432, relocated: 3, missing: 32, restored: 2409, kept_existing: 20, encrypted: false },
      },
    },
    async act(app) {
      await app.waitFor("document.querySelector('#open-description')");
      await app.pageClick("#open-go");
      await app.waitFor("document.querySelector('#open-result')");
    },
  },
  {
    name: "settings",
    dialog: "settings",
    answers: { cache_usage: { value: full_cache } },
    wait: "#settings-version",
  },
  {
    name: "settings-cleared",
    dialog: "settings-home",
    answers: `(window.__shotCleared = false) || {
      cache_usage: () => (window.__shotCleared
        ? { previews_bytes: 0, previews_files: 0, scans_bytes: 0, scans_files: 0 }
        : ${JSON.stringify(full_cache)}),
      clear_cache: () => { window.__shotCleared = true; return ${JSON.stringify(full_cache)}; },
    }`,
    async act(app) {
      await app.waitFor("!document.querySelector('#settings-clear-cache').disabled");
      await app.pageClick("#settings-clear-cache");
      await app.waitFor("document.querySelector('#settings-cache-freed')");
    },
  },
  {
    name: "settings-scanning",
    dialog: "settings-scanning",
    answers: { cache_usage: { value: full_cache } },
    wait: "#settings-version",
  },
  { name: "guide", dialog: "guide", wait: "#guide-start" },
  { name: "review", dialog: "review", wait: "#review-go" },
];

const sizes = [
  [880, 600],
  [1920, 1080],
];

const app = await launchApp();
try {
  const folder = path.join(app.dirs.files, "Summer");
  fs.mkdirSync(folder);
  const colours = [[200, 40, 40], [40, 160, 90], [40, 80, 200], [220, 180, 40], [120, 60, 160]];
  colours.forEach((colour, i) => fs.writeFileSync(path.join(folder, `IMG_${1001 + i}.png`), solidPng(320, 240, colour)));
  fs.copyFileSync(path.join(folder, "IMG_1001.png"), path.join(folder, "IMG_1001 copy.png"));
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  await app.executeAsync(`await window.__vallixShell.flows.start_scan([args[0]]);`, [folder]);
  await app.execute(`const { store } = window.__vallixShell; ${CLOSE_ALL};`);
  await app.execute(INSTALL_STAND_IN);
  for (const [width, height] of sizes) {
    await app.setWindowRect({ width, height });
    await sleep(800);
    for (const theme of ["light", "dark"]) {
      for (const lang of ["en", "de"]) {
        await app.executeAsync(
          `window.__vallixShell.store.set({ theme_choice: args[0] });
           await window.__vallixStrings.change_language(args[1]);`,
          [theme, lang],
        );
        for (const scene of scenes) {
          if (!scene.name.includes(filter)) continue;
          const answers = typeof scene.answers === "string" ? scene.answers : JSON.stringify(scene.answers ?? {});
          await app.execute(`const { store } = window.__vallixShell; window.__shotAnswers = ${answers}; ${OPEN[scene.dialog]};`);
          await app.waitFor("document.querySelector('.dialog')");
          if (scene.wait) await app.waitFor(`document.querySelector(${JSON.stringify(scene.wait)})`);
          if (scene.act) await scene.act(app);
          await app.executeAsync("await document.fonts.ready;");
          await sleep(300);
          const file = path.join(out, `${scene.name}-${theme}-${lang}-${width}x${height}.png`);
          await app.screenshot(file);
          await app.execute(`const { store } = window.__vallixShell; ${CLOSE_ALL};`);
          console.log(file);
        }
      }
    }
  }
} finally {
  await app.quit();
}
