// A project opened again on the machine that wrote it, without choosing a
// folder to search: its photos are where it recorded them, and the window
// says so.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { plasma } from "./fixtures.mjs";
import { useApp } from "./harness.mjs";

const { test } = useApp();

test("a project opened on its own machine shows its photos present", async (app) => {
  const folder = path.join(app.dirs.files, "Summer");
  fs.mkdirSync(path.join(folder, "day two"), { recursive: true });
  for (const [name, seed] of [["a.png", 3], ["b.png", 5], ["day two/c.png", 7]]) plasma(path.join(folder, name), seed, "320x240");
  fs.copyFileSync(path.join(folder, "a.png"), path.join(folder, "day two", "a copy.png"));
  await app.invokeOk("scan_folder", { paths: [folder] });
  for (const password of [undefined, "correct horse"]) {
    const file = path.join(app.root, password ? "Sealed.vallix" : "Summer.vallix");
    await app.invokeOk("export_project", { dest: file, mode: "project", threshold: 10, name: "Summer", password });

    await app.execute("window.__vallixShell.store.set({ view: 'home' });");
    await app.queueDialogAnswer(file);
    await app.click(".home-open");
    await app.waitFor("document.querySelector('#open-go')");
    if (password) {
      await app.typeInto("#open-password", password);
    }
    await app.click("#open-go");
    await app.waitFor("document.querySelector('#open-result')");
    const lines = await app.execute(`return [...document.querySelectorAll("#open-result .dialog-line")].map((p) => p.textContent);`);
    assert.ok(lines.some((line) => /4 photos\./.test(line)), JSON.stringify(lines));
    assert.ok(!lines.some((line) => /not on this computer/.test(line)), JSON.stringify(lines));
    await app.click("#open-close");
    await app.waitFor("window.__vallixShell.store.get().view === 'results' && !document.querySelector('.open-dialog')");
    const photos = await app.execute("return window.__vallixShell.store.get().result.photos;");
    assert.deepEqual(
      photos.map((p) => [path.relative(folder, p.path), p.missing]).sort(),
      [["a.png", false], ["b.png", false], ["day two/a copy.png", false], ["day two/c.png", false]],
    );
  }
});
