// Regrouping in the real window: a generated folder with exact copies, a
// RAW+JPEG pair and a resized copy is scanned and grouped through the page's
// transport, and the groups come back with their kinds and suggestions.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { plasma } from "./fixtures.mjs";
import { useApp } from "./harness.mjs";

const { test } = useApp();

test("regroup finds exact copies, a RAW pair and a resized copy, and says what to keep", async (app) => {
  const folder = path.join(app.dirs.files, "shoot");
  fs.mkdirSync(path.join(folder, "backup"), { recursive: true });
  plasma(path.join(folder, "scene.png"), 7, "640x480");
  fs.copyFileSync(path.join(folder, "scene.png"), path.join(folder, "backup", "scene.png"));
  plasma(path.join(folder, "IMG_7.jpg"), 3, "300x200");
  // The RAW file pairs by folder and stem alone; its content does not matter here.
  fs.writeFileSync(path.join(folder, "IMG_7.CR2"), Buffer.alloc(5000, 1));
  plasma(path.join(folder, "beach.png"), 11, "800x600");
  execFileSync("convert", [path.join(folder, "beach.png"), "-resize", "50%", "-quality", "90",
    path.join(folder, "beach small.jpg")]);
  plasma(path.join(folder, "alone.png"), 23, "500x500");

  const outcome = await app.executeAsync(
    `const [folder] = args;
     const t = window.__vallixTransport;
     const count = await t.invoke("scan_folder", { paths: [folder] });
     const phases = [];
     const stop = await t.listen("scan-progress", (m) => phases.push(m.payload.phase));
     const result = await t.invoke("regroup", { threshold: 10, withPhotos: true });
     stop();
     return { count, result, phases };`,
    [folder],
  );
  assert.equal(outcome.count, 7);
  const { photos, groups, total_files } = outcome.result;
  assert.equal(total_files, 7);
  assert.equal(photos.length, 7);
  assert.ok(outcome.phases.every((phase) => phase === 3));

  const described = groups.map((g) => ({
    kind: g.kind,
    kept: path.relative(folder, photos[g.indices[g.suggested]].path),
    members: g.indices.map((i) => path.relative(folder, photos[i].path)).sort(),
    reason: g.reason,
    similarity: g.similarity,
  }));
  const byKind = (kind) => described.filter((g) => g.kind === kind);
  assert.equal(groups.length, 3, JSON.stringify(described));

  const [exact] = byKind("exact");
  assert.deepEqual(exact.members, ["backup/scene.png", "scene.png"]);
  assert.equal(exact.similarity, 100);

  const [pair] = byKind("pair");
  assert.deepEqual(pair.members, ["IMG_7.CR2", "IMG_7.jpg"]);
  assert.equal(pair.kept, "IMG_7.CR2");
  assert.equal(pair.reason, "raw");

  const [similar] = byKind("similar");
  assert.deepEqual(similar.members, ["beach small.jpg", "beach.png"]);
  assert.equal(similar.kept, "beach.png");
  assert.equal(similar.reason, "pixels");
  assert.ok(similar.similarity > 80 && similar.similarity <= 100, String(similar.similarity));

  // Groups come largest saving first.
  const freed = groups.map((g) =>
    g.indices.filter((_, k) => k !== g.suggested).reduce((sum, i) => sum + photos[i].size, 0));
  assert.deepEqual(freed, [...freed].sort((a, b) => b - a));
  assert.equal(outcome.result.reclaimable_bytes, freed.reduce((a, b) => a + b, 0));
});

// A copy turned on its side by an image editor (pixels turned, no orientation
// tag) can score a little sharper than the upright original; the group still
// keeps an upright photo, so that trusting the suggestion keeps the photo the
// right way up.
test("the suggestion keeps an upright photo over a sharper copy turned on its side", async (app) => {
  const folder = path.join(app.dirs.files, "turned");
  fs.mkdirSync(folder);
  const sharp = path.join(app.dirs.files, "sharp.png");
  plasma(sharp, 31, "900x600");
  const convert = (...args) => execFileSync("convert", args);
  convert(sharp, "-blur", "0x1", "-quality", "92", path.join(folder, "lake.jpg"));
  convert(sharp, "-rotate", "90", "-quality", "92", path.join(folder, "lake turned.jpg"));
  convert(path.join(folder, "lake.jpg"), "-resize", "60%", "-quality", "92", path.join(folder, "lake small.jpg"));
  convert(path.join(folder, "lake.jpg"), "-blur", "0x3", "-quality", "92", path.join(folder, "lake soft.jpg"));

  await app.queueDialogAnswer([folder]);
  await app.click(".home-choose");
  await app.waitFor("document.querySelector('.results-summary')");
  await app.click("#tab-duplicates");
  await app.waitFor("document.querySelector('.group-card')");
  const cards = await app.execute(`return [...document.querySelectorAll(".group-card")].map((card) => ({
      names: [...card.querySelectorAll(".member .name")].map((n) => n.textContent).sort(),
      kept: card.querySelector(".member.kept .name")?.textContent,
    }));`);
  assert.deepEqual(cards.map((c) => c.names), [["lake small.jpg", "lake soft.jpg", "lake turned.jpg", "lake.jpg"]]);
  assert.equal(cards[0].kept, "lake.jpg");
});
