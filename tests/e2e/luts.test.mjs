// The LUT library through the page's transport in the real window: the
// reference picture is written, a ".cube" file is imported, listed and removed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { useApp } from "./harness.mjs";
import { pixelAt } from "./fixtures.mjs";

const { test } = useApp();

test("save_lut_reference writes the 512 x 512 reference picture", async (app) => {
  const dest = path.join(app.dirs.files, "reference.png");
  assert.equal(await app.invokeOk("save_lut_reference", { dest }), null);
  assert.equal(execFileSync("identify", ["-format", "%m %w %h", dest]).toString(), "PNG 512 512");
  assert.deepEqual(pixelAt(dest, 0, 0), [0, 0, 0]);
  assert.deepEqual(pixelAt(dest, 63, 0), [255, 0, 0]);
  assert.deepEqual(pixelAt(dest, 64, 0), [0, 4, 0]);
  assert.deepEqual(pixelAt(dest, 0, 8), [0, 0, 4]);
  assert.deepEqual(pixelAt(dest, 511, 511), [255, 255, 255]);

  const missing = await app.invoke("save_lut_reference", { dest: path.join(app.dirs.files, "no", "ref.png") });
  assert.deepEqual(missing, { ok: false, error: "No such file or directory (os error 2)", type: "string" });
});

test("a .cube file is imported, listed and removed", async (app) => {
  assert.deepEqual(await app.invokeOk("list_luts"), []);
  const rows = [];
  for (let b = 0; b < 2; b++) for (let g = 0; g < 2; g++) for (let r = 0; r < 2; r++) rows.push(`${1 - r} ${1 - g} ${1 - b}`);
  const source = path.join(app.dirs.files, "Invert look.cube");
  fs.writeFileSync(source, `TITLE "invert"\nLUT_3D_SIZE 2\n${rows.join("\n")}\n`);

  const entry = { id: "lut:Invert look.cube", name: "Invert look" };
  assert.deepEqual(await app.invokeOk("import_lut", { path: source }), entry);
  assert.deepEqual(await app.invokeOk("list_luts"), [entry]);
  const stored = path.join(app.dirs.data, "com.vallix.app", "luts", "Invert look.cube");
  assert.equal(fs.readFileSync(stored, "utf8"), fs.readFileSync(source, "utf8"));

  const broken = path.join(app.dirs.files, "broken.cube");
  fs.writeFileSync(broken, "LUT_3D_SIZE 2\n0 0\n");
  assert.equal((await app.invoke("import_lut", { path: broken })).error, "line 2: expected 3 numbers");

  assert.equal(await app.invokeOk("remove_lut", { id: entry.id }), null);
  assert.deepEqual(await app.invokeOk("list_luts"), []);
  assert.equal((await app.invoke("remove_lut", { id: "lut:../x.cube" })).error, "not a LUT");
});
