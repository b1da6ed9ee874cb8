// Across runs: the command line reaches the setup step whole; local storage
// survives a restart; at run time the program reads nothing of the
// interface's sources or build output from disk.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import { test } from "node:test";
import { launchApp } from "./harness.mjs";

test("a project file named on the command line is handed to the page once, at start", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vallix-e2e-project-"));
  const project = path.join(folder, "My Trip.vallix");
  fs.writeFileSync(project, "");
  const app = await launchApp({ args: ["--unknown", path.join(folder, "missing.vallix"), project] });
  try {
    // The page takes it when its root mounts; nothing is left for a second caller.
    await app.waitFor("document.querySelector('.home-choose')");
    assert.equal(await app.invokeOk("take_pending_project"), null);
  } finally {
    await app.quit();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a value put in local storage is there after a restart", async () => {
  const app = await launchApp();
  try {
    const value = `kept-${process.pid}-${Date.now()}`;
    await app.execute("localStorage.setItem('vallix-e2e', arguments[0]); window.__firstRun = true;", [value]);
    await app.restart();
    assert.equal(await app.execute("return window.__firstRun === undefined;"), true, "the program did not restart");
    assert.equal(await app.execute("return localStorage.getItem('vallix-e2e');"), value);
    // Kept in a folder of its own under the application's data folder.
    assert.ok(fs.existsSync(path.join(app.dirs.data, "com.vallix.app", "webview")));
  } finally {
    await app.quit();
  }
});

test("at run time nothing under ui/ or the built interface is opened", async () => {
  const uiSource = path.join(process.env.VALLIX_SOURCE_DIR, "ui") + "/";
  const uiBuild = process.env.VALLIX_UI_BUILD_DIR + "/";
  const app = await launchApp({
    wrap: (binary, root) => `exec strace -f -qq -e trace=open,openat,openat2 -o '${root}/opens.log' '${binary}'`,
  });
  let log;
  try {
    await app.waitFor("document.querySelector('.home-choose')");
    log = fs.readFileSync(path.join(app.root, "opens.log"), "utf8");
  } finally {
    await app.quit();
  }
  assert.ok(log.includes("openat("), "strace recorded no opens");
  const offending = log.split("\n").filter((line) => line.includes(uiSource) || line.includes(uiBuild));
  assert.deepEqual(offending, []);
});
