// What the page can reach: local files through asset://, regular files
// only; no navigation away from the application's own page; no eval.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { loadImage, solidPng } from "./fixtures.mjs";
import { useApp } from "./harness.mjs";

const { test } = useApp();

test("an image whose path holds a space, # and ? loads through asset://", async (app) => {
  const folder = path.join(app.dirs.files, "x");
  fs.mkdirSync(folder);
  const file = path.join(folder, "a b#?.png");
  fs.writeFileSync(file, solidPng(7, 5));
  const result = await loadImage(app, file);
  assert.equal(result.loaded, true);
  assert.equal(result.width, 7);
});

test("a missing file, a FIFO and /dev/zero fail the image instead of hanging", async (app) => {
  const fifo = path.join(app.dirs.files, "pipe.png");
  execFileSync("mkfifo", [fifo]);
  for (const file of [path.join(app.dirs.files, "missing.png"), fifo, "/dev/zero", app.dirs.files]) {
    const result = await loadImage(app, file);
    assert.equal(result.loaded, false, file);
    // Not a measure of speed: a FIFO read would wait for ever; a loaded
    // machine may take seconds to fail an image.
    assert.ok(result.ms < 30000, `${file} took ${result.ms} ms`);
  }
});

test("the view does not navigate to an https or a file: address", async (app) => {
  for (const target of ["https://example.com/", "file:///etc/passwd"]) {
    await app.execute("location.href = arguments[0];", [target]);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await app.execute("return location.href;"), "vallix://localhost/index.html", target);
  }
  // A link the user clicks is no way out either.
  await app.execute(`const a = document.createElement("a");
    a.id = "outside-link"; a.href = "file:///etc/passwd"; a.textContent = "outside";
    document.body.appendChild(a);`);
  await app.click("#outside-link");
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(await app.execute("return location.href;"), "vallix://localhost/index.html");
  assert.equal(await app.execute("return window.open('vallix://localhost/') === null;"), true);
});

test("the page's policy refuses eval and inline scripts", async (app) => {
  const evalResult = await app.execute("try { new Function('return 1')(); return 'ran'; } catch (e) { return e.name; }");
  assert.equal(evalResult, "EvalError");
  const inline = await app.executeAsync(`
    window.__inlineRan = false;
    const script = document.createElement("script");
    script.textContent = "window.__inlineRan = true;";
    document.body.appendChild(script);
    await new Promise((resolve) => setTimeout(resolve, 100));
    return window.__inlineRan;`);
  assert.equal(inline, false);
});

test("an unknown path of the page's scheme answers with the page; a missing script fails its import", async (app) => {
  const outcome = await app.executeAsync(`
    const page = await (await fetch("/no/such/page")).text();
    let importFailed = false;
    try { await import("/assets/no-such-chunk.js"); } catch { importFailed = true; }
    return { page: page.includes('<div id="root">'), importFailed };`);
  assert.deepEqual(outcome, { page: true, importFailed: true });
});
