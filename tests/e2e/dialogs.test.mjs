// The last screens in the real window with the real core: the guide at first
// start; the settings (the cache figures against the cache folder, clearing,
// no clearing during a scan; language, theme and size at once and after a
// restart); the kept photos sent to an editor; a project exported, opened
// again in a fresh home (also when named on the command line), and sealed
// with a password; the review prompt after the first cleanup.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { solidPng } from "./fixtures.mjs";
import { launchApp, sleep, useApp } from "./harness.mjs";

const { test } = useApp({ firstStart: true });
const ESCAPE = "\uE00C";

function press_key(app, key) {
  return app.request("POST", app.path("/actions"), {
    actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: key }, { type: "keyUp", value: key }] }],
  });
}

// The text of an element as the page holds it.
const text_of = (app, selector) => app.execute("return document.querySelector(arguments[0])?.textContent ?? null;", [selector]);

const state = (app) => app.execute("return window.__vallixShell.store.get();");

// Whether the core already answers a command, rather than saying it is not built yet.
async function core_has(app, cmd, args) {
  const reply = await app.invoke(cmd, args);
  return reply.ok || !String(reply.error).includes("not available");
}

// Holds the core's reply to `cmd` for `ms` milliseconds, so a test can act while it is pending.
function hold_replies(app, cmd, ms) {
  return app.execute(
    `const t = window.__vallixTransport;
     const real = window.__realCore ?? (window.__realCore = t.get_core());
     t.set_core({
       call: (name, args) => {
         const reply = real.call(name, args);
         return name === arguments[0] ? reply.finally(() => new Promise((resolve) => setTimeout(resolve, arguments[1]))) : reply;
       },
       subscribe: (event, handler) => real.subscribe(event, handler),
     });`,
    [cmd, ms],
  );
}

function release_replies(app) {
  return app.execute("if (window.__realCore) window.__vallixTransport.set_core(window.__realCore);");
}

// Five photos in distinct colours and an exact copy of the first.
function make_folder(root) {
  const folder = path.join(root, "Summer");
  fs.mkdirSync(folder, { recursive: true });
  const colours = [[200, 40, 40], [40, 160, 90], [40, 80, 200], [220, 180, 40], [120, 60, 160]];
  colours.forEach((colour, i) => fs.writeFileSync(path.join(folder, `IMG_${1001 + i}.png`), solidPng(320 + i * 16, 240, colour)));
  fs.copyFileSync(path.join(folder, "IMG_1001.png"), path.join(folder, "IMG_1001 copy.png"));
  return folder;
}

async function scan_through_home(app, folder) {
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  await app.queueDialogAnswer([folder]);
  await app.click(".home-choose");
  await app.waitFor("window.__vallixShell.store.get().view === 'results'");
}

// The files the settings count: regular files directly inside the cache's two folders.
function cache_files(app) {
  const files = [];
  for (const sub of ["previews", "scans"]) {
    const dir = path.join(app.dirs.cache, "com.vallix.app", sub);
    if (!fs.existsSync(dir)) continue;
    for (const name of fs.readdirSync(dir)) {
      const stat = fs.statSync(path.join(dir, name));
      if (stat.isFile()) files.push(stat.size);
    }
  }
  return { count: files.length, bytes: files.reduce((sum, size) => sum + size, 0) };
}

// The page's own size text for a byte count (decimal units, one fraction digit below 100).
function size_text(bytes) {
  const units = ["byte", "kilobyte", "megabyte", "gigabyte"];
  let value = bytes;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  const digits = unit === 0 || value >= 100 ? 0 : 1;
  return new Intl.NumberFormat("en", { style: "unit", unit: units[unit], maximumFractionDigits: digits }).format(value);
}

let folder;

test("the guide shows at first start; closed with Escape, it stays closed after a restart", async (app) => {
  await app.waitFor("document.querySelector('.guide-dialog #guide-start')");
  assert.equal(await app.execute("return document.activeElement?.id;"), "guide-start");
  await press_key(app, ESCAPE);
  await app.waitFor("!document.querySelector('.guide-dialog')");
  assert.equal(await app.execute("return localStorage.getItem('vallix-guide-seen');"), "1");
  await app.restart();
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  await sleep(500);
  assert.equal(await app.execute("return !!document.querySelector('.guide-dialog');"), false);
});

test("the settings count the cache folder's files, clear them, and refuse to during a scan", async (app) => {
  folder = make_folder(app.dirs.files);
  await scan_through_home(app, folder);
  const before = cache_files(app);
  assert.ok(before.count > 0, "the scan left previews in the cache");
  await app.click('button[aria-label="Settings"]');
  await app.waitFor(`document.querySelector('#settings-cache-files')?.textContent === "${before.count} files"`);
  assert.equal(await text_of(app, "#settings-cache-size"), size_text(before.bytes));
  assert.match(await text_of(app, ".settings-dialog"), /Clearing closes the results on screen/);

  // With a result on screen, clearing closes the settings and goes home.
  await app.click("#settings-clear-cache");
  await app.waitFor("!document.querySelector('.settings-dialog') && window.__vallixShell.store.get().view === 'home'");
  assert.deepEqual(cache_files(app), { count: 0, bytes: 0 });

  // On home the settings stay open and show what was freed.
  await app.click('button[aria-label="Settings"]');
  await app.waitFor("document.querySelector('#settings-cache-files')?.textContent === '0 files'");
  assert.equal(await app.execute("return document.querySelector('#settings-clear-cache').disabled;"), true);
  await press_key(app, ESCAPE);

  // During a scan the cache is in use: the button is disabled and says why.
  await hold_replies(app, "scan_folder", 4000);
  await app.queueDialogAnswer([folder]);
  await app.click(".home-choose");
  await app.waitFor("window.__vallixShell.store.get().view === 'scanning'");
  await app.click('button[aria-label="Settings"]');
  await app.waitFor("document.querySelector('#settings-clear-cache')");
  assert.equal(await app.execute("return document.querySelector('#settings-clear-cache').disabled;"), true);
  assert.match(await text_of(app, ".settings-dialog"), /once the scan has finished/);
  await press_key(app, ESCAPE);
  await app.waitFor("window.__vallixShell.store.get().view === 'results'");
  await release_replies(app);
});

test("language, theme and size take effect at once and survive a restart", async (app) => {
  await app.click('button[aria-label="Settings"]');
  await app.waitFor("document.querySelector('#settings-language')");
  await app.execute(
    `const select = document.querySelector("#settings-language");
     select.value = "de";
     select.dispatchEvent(new Event("change", { bubbles: true }));`,
  );
  await app.waitFor("document.documentElement.lang === 'de' && document.querySelector('.settings-dialog .dialog-title').textContent === 'Einstellungen'");
  await app.click('#settings-theme [data-value="dark"]');
  await app.waitFor("document.documentElement.dataset.theme === 'dark'");
  await app.click('#settings-size [data-value="1.25"]');
  // A window 1100 pixels wide shows 1.25 in full.
  await app.waitFor("document.querySelector('#settings-size-note').textContent.includes('125')");
  const stored = await app.execute(
    "return ['vallix-lang', 'vallix-theme', 'vallix-ui-scale'].map((key) => localStorage.getItem(key));",
  );
  assert.deepEqual(stored, ["de", "dark", "1.25"]);

  await app.restart();
  await app.waitFor("window.__vallixShell && document.documentElement.lang === 'de'");
  assert.equal(await app.execute("return document.documentElement.dataset.theme;"), "dark");
  await app.pageClick('button[aria-label="Einstellungen"]');
  await app.waitFor("document.querySelector('#settings-size [data-value=\"1.25\"]')?.getAttribute('aria-pressed') === 'true'");
  assert.equal(await app.execute("return document.querySelector('#settings-language').value;"), "de");

  // Back to the defaults for the tests that follow.
  await app.pageClick('#settings-theme [data-value="auto"]');
  await app.pageClick('#settings-size [data-value="auto"]');
  await app.executeAsync("await window.__vallixStrings.change_language('en');");
  await press_key(app, ESCAPE);
  await app.waitFor("!document.querySelector('.settings-dialog') && !document.documentElement.dataset.theme");
});

// The paths the result keeps: every photo but the non-suggested members of groups and the blurry ones.
async function expected_kept(app) {
  const { result, blur_threshold } = await state(app);
  const given_up = new Set();
  for (const group of result.groups) group.indices.forEach((index, at) => at !== group.suggested && given_up.add(index));
  return result.photos
    .filter((photo, index) => !given_up.has(index) && !(photo.blur !== null && photo.blur < blur_threshold))
    .map((photo) => photo.path);
}

async function open_send(app) {
  await app.click('button[title="Send these photos or this project elsewhere"]');
  await app.waitFor("document.querySelector('.send-dialog')");
}

test("To an editor hands exactly the kept photos to the chosen program, and reuses it", async (app, t) => {
  if (!(await core_has(app, "share_to_app", { appPath: "/nonexistent", paths: [] }))) return t.skip("share_to_app is not built yet");
  await scan_through_home(app, folder);
  const received = path.join(app.root, "editor-args");
  const editor = path.join(app.root, "fake editor.sh");
  fs.writeFileSync(editor, `#!/bin/sh\nfor arg in "$@"; do printf '%s\\0' "$arg"; done >> "${received}"\n`, { mode: 0o755 });
  const kept = await expected_kept(app);
  assert.equal(kept.length, 5, "the copy gives way to its original");

  await open_send(app);
  assert.match(await text_of(app, "#send-editor"), /Opens the 5 photos you are keeping/);
  await app.invokeOk("shell:automation_dialog_requests");
  await app.queueDialogAnswer(editor);
  await app.click("#send-editor");
  const read = async () => {
    for (let i = 0; i < 100 && !fs.existsSync(received); ++i) await sleep(100);
    await sleep(300);
    return fs.readFileSync(received, "utf-8").split("\0").slice(0, -1);
  };
  assert.deepEqual(await read(), kept);
  const asked = await app.invokeOk("shell:automation_dialog_requests");
  assert.deepEqual(
    asked.map((r) => [r.kind, r.directory, r.multiple, r.title, r.filters]),
    [["open", false, false, "Choose an application", []]],
  );
  assert.equal(await app.execute("return localStorage.getItem('vallix-share-app');"), editor);

  // The second send asks for nothing.
  fs.rmSync(received);
  await open_send(app);
  await app.click("#send-editor");
  assert.deepEqual(await read(), kept);
  assert.equal((await app.invokeOk("shell:automation_dialog_requests")).length, 0);
});

let plain_file;
let sealed_file;
let exported_groups;

// Each group as the sorted names of its members, the groups sorted.
const group_names = (result) =>
  result.groups.map((group) => group.indices.map((i) => path.basename(result.photos[i].path)).sort().join("|")).sort();

async function export_to(app, file, password) {
  await open_send(app);
  await app.click("#send-file");
  await app.waitFor("document.querySelector('#export-estimate')");
  assert.equal(await text_of(app, "#export-estimate").then((text) => text.split(" · ")[0]), "6 photos");
  if (password) {
    await app.click("#export-protect");
    await app.typeInto("#export-password", password);
    await app.typeInto("#export-password-again", password);
  }
  await app.queueDialogAnswer(file);
  await app.click("#export-go");
  await app.waitFor("document.querySelector('#export-done')");
  const done = await text_of(app, ".export-dialog");
  await app.click(".export-dialog .btn.primary");
  return done;
}

test("a scanned folder's findings go to a .vallix file, plain and sealed", async (app, t) => {
  if (!(await core_has(app, "export_estimate", { mode: "project" }))) return t.skip("the project commands are not built yet");
  await app.waitFor("window.__vallixShell.store.get().view === 'results'");
  exported_groups = group_names((await state(app)).result);
  assert.equal(exported_groups.length, 1);
  await app.invokeOk("shell:automation_dialog_requests");
  plain_file = path.join(app.root, "Summer.vallix");
  sealed_file = path.join(app.root, "Sealed.vallix");
  assert.match(await export_to(app, plain_file), /6 photos/);
  assert.match(await export_to(app, sealed_file, "correct horse"), /The file is encrypted/);
  assert.ok(fs.statSync(plain_file).size > 0 && fs.statSync(sealed_file).size > 0);
  // The save dialog offers the scanned folder's name and the project filter.
  const saves = (await app.invokeOk("shell:automation_dialog_requests")).filter((r) => r.kind === "save");
  assert.deepEqual(
    saves.map((r) => [r.defaultPath, r.filters]),
    Array(2).fill(["Summer.vallix", [{ name: "Vallix project", extensions: ["vallix"] }]]),
  );
});

test("vallix Summer.vallix in a fresh home opens the dialog at start and shows the same groups", async (_app, t) => {
  if (!plain_file) return t.skip("nothing was exported");
  const fresh = await launchApp({ args: [plain_file], firstStart: true });
  try {
    await fresh.waitFor("document.querySelector('.open-dialog #open-description')");
    assert.equal(await text_of(fresh, ".open-dialog .dialog-file"), "Summer.vallix");
    assert.equal(await text_of(fresh, "#open-description"), "Findings only — the photographs are not in this file.");
    await fresh.queueDialogAnswer(folder);
    await fresh.click("#open-search-root");
    await fresh.waitFor("document.querySelector('#open-search-root .mono')");
    await fresh.click("#open-go");
    await fresh.waitFor("document.querySelector('#open-result')");
    assert.match(await text_of(fresh, "#open-result"), /“Summer” — 6 photos\./);
    await fresh.click("#open-close");
    await fresh.waitFor("window.__vallixShell.store.get().view === 'results' && !document.querySelector('.open-dialog')");
    // The guide of a first start waited under the project.
    await fresh.click("#guide-start");
    const now = await fresh.execute("return window.__vallixShell.store.get();");
    assert.deepEqual(group_names(now.result), exported_groups);
    assert.equal(now.last_folders, null);
    assert.equal(await fresh.execute("return localStorage.getItem('vallix-last-folders') === null;"), true);

    // A sealed file needs its password; a wrong one says so and keeps the dialog.
    await fresh.execute("window.__vallixShell.store.set({ view: 'home' });");
    await fresh.queueDialogAnswer(sealed_file);
    await fresh.click(".home-open");
    await fresh.waitFor("document.querySelector('#open-password')");
    assert.equal(await fresh.execute("return document.querySelector('#open-go').disabled;"), true);
    await fresh.typeInto("#open-password", "wrong horse");
    await fresh.click("#open-go");
    await fresh.waitFor("document.querySelector('#open-error')");
    assert.equal(
      await text_of(fresh, "#open-error"),
      "Wrong password, or the file has been altered. There is no way to tell which.",
    );
    assert.equal(await fresh.execute("return document.querySelector('#open-password').value;"), "wrong horse");

    // Closed while the core still reads, the import is taken all the same.
    // Emptied as a user's deleting would, then the right password typed.
    await fresh.execute(
      `const input = document.querySelector("#open-password");
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "");
       input.dispatchEvent(new Event("input", { bubbles: true }));`,
    );
    await fresh.typeInto("#open-password", "correct horse");
    assert.equal(await fresh.execute("return document.querySelector('#open-password').value;"), "correct horse");
    await hold_replies(fresh, "import_project", 1500);
    await fresh.execute("window.__vallixShell.store.set({ result: null, day_list: [] });");
    await fresh.click("#open-go");
    await press_key(fresh, ESCAPE);
    await fresh.waitFor("!document.querySelector('.open-dialog')");
    await fresh.waitFor("window.__vallixShell.store.get().view === 'results' && window.__vallixShell.store.get().result");
    assert.deepEqual(group_names((await fresh.execute("return window.__vallixShell.store.get();")).result), exported_groups);
  } finally {
    await fresh.quit();
  }
});

test("the first cleanup brings the review prompt a moment later", async (app, t) => {
  if (!(await core_has(app, "list_trash"))) return t.skip("the trash is not built yet");
  await app.execute("localStorage.removeItem('vallix-review'); window.__vallixShell.store.set({ view: 'results', tab: 'duplicates' });");
  await app.waitFor("document.querySelector('.group-card .group-foot .btn.danger')");
  // The arrival in the results regroups and draws the cards again: click through the page.
  await sleep(400);
  await app.pageClick(".group-card .group-foot .btn.danger");
  await app.waitFor("document.querySelector('.trash-confirm .confirm-move')");
  await app.click(".trash-confirm .confirm-move");
  const trashed_at = Date.now();
  await app.waitFor("document.querySelector('.review-prompt')", 10000);
  assert.ok(Date.now() - trashed_at >= 1300, "the prompt waits for the toast");
  assert.equal(await app.execute("return document.activeElement?.id;"), "review-go");
  await app.click("#review-later");
  const review = JSON.parse(await app.execute("return localStorage.getItem('vallix-review');"));
  assert.deepEqual([review.status, review.asks, review.cleanups], ["pending", 1, 0]);
});
