// The window "main": title, size, minimum size, zoom, its size events and
// the desktop preferences the page sees.
import assert from "node:assert/strict";
import { useApp } from "./harness.mjs";

const { test } = useApp();

test("the page is the embedded interface, titled Vallix, opening on the home view", async (app) => {
  assert.equal(await app.execute("return document.title;"), "Vallix");
  assert.equal(await app.execute("return location.href;"), "vallix://localhost/index.html");
  await app.waitFor("document.querySelector('.home-choose')");
  assert.equal(await app.text(".home-choose"), "Choose one or more folders to scan");
  assert.equal(await app.invokeOk("app_version"), "0.5.7");
});

test("the window opens at 1100 x 760 and reports its size and scale to the page", async (app) => {
  const rect = await app.windowRect();
  assert.deepEqual([rect.width, rect.height], [1100, 760]);
  assert.deepEqual(await app.execute("return [window.innerWidth, window.innerHeight];"), [1100, 760]);
  assert.deepEqual(await app.invokeOk("shell:window_size"), { width: 1100, height: 760, scaleFactor: 1 });
});

test("resizing sends the new size to the page and stops at 880 x 600", async (app) => {
  await app.execute(`window.__sizes = [];
    window.__vallixTransport.on_window_resized((size) => window.__sizes.push(size));`);
  await app.setWindowRect({ width: 1000, height: 700 });
  await app.waitFor("window.__sizes.some((s) => s.width === 1000 && s.height === 700)");

  await app.setWindowRect({ width: 600, height: 400 });
  await app.waitFor("window.innerWidth === 880 && window.innerHeight === 600");
  const rect = await app.windowRect();
  assert.deepEqual([rect.width, rect.height], [880, 600]);
  assert.deepEqual(await app.execute("return [window.innerWidth, window.innerHeight];"), [880, 600]);

  await app.setWindowRect({ width: 1100, height: 760 });
  await app.waitFor("window.innerWidth === 1100 && window.innerHeight === 760");
});

test("the page sets the web view's zoom", async (app) => {
  await app.invokeOk("shell:set_zoom", { factor: 1.25 });
  await app.waitFor("window.innerWidth === 880");
  await app.invokeOk("shell:set_zoom", { factor: 1 });
  await app.waitFor("window.innerWidth === 1100");
  const bad = await app.invoke("shell:set_zoom", { factor: -1 });
  assert.equal(bad.ok, false);
});

test("the page follows the desktop's animation setting and is light without a portal", async (app) => {
  // The harness turns GTK's animations off.
  assert.equal(await app.execute("return matchMedia('(prefers-reduced-motion: reduce)').matches;"), true);
  assert.equal(await app.execute("return matchMedia('(prefers-color-scheme: dark)').matches;"), false);
});
