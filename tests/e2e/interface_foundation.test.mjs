// What every screen stands on, in the real window: the embedded fonts, the
// lazily loaded string tables and the document language, the zoom keys, and
// the Japanese and Chinese faces covering their tables.
//
// The desktop's own fonts are cut down to DejaVu for this window, so a
// character missing from the embedded Japanese or Chinese subsets would show
// as a box in the screenshots instead of being drawn by a system CJK font.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { useApp } from "./harness.mjs";

const fontconfig = fs.mkdtempSync(path.join(os.tmpdir(), "vallix-fonts-"));
fs.writeFileSync(
  path.join(fontconfig, "fonts.conf"),
  `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>${fontconfig}/cache</cachedir>
</fontconfig>
`,
);
const artifacts = process.env.VALLIX_E2E_ARTIFACTS ?? os.tmpdir();
const locales = path.join(process.env.VALLIX_SOURCE_DIR ?? ".", "ui", "src", "i18n", "locales");

const { test } = useApp({ env: { FONTCONFIG_FILE: path.join(fontconfig, "fonts.conf") } });

// Every text of a language table, read from its source: the quoted values
// after a key (or alone on a continuation line).
function table_texts(code) {
  const source = fs.readFileSync(path.join(locales, `${code}.ts`), "utf-8");
  return [...source.matchAll(/(?:^\s*\w+:\s*|^\s+|=\s*)"((?:[^"\\]|\\.)*)"/gm)].map((match) =>
    JSON.parse(`"${match[1]}"`),
  );
}

function press(app, keys) {
  const down = keys.map((value) => ({ type: "keyDown", value }));
  const up = [...keys].reverse().map((value) => ({ type: "keyUp", value }));
  return app.request("POST", app.path("/actions"), {
    actions: [{ type: "key", id: "keyboard", actions: [...down, ...up] }],
  });
}
const CONTROL = "\uE009";

// The load states of the faces of a family, as "weight:status".
function face_states(app, family) {
  return app.execute(
    `return [...document.fonts]
       .filter((face) => face.family.replace(/"/g, "") === arguments[0])
       .map((face) => face.weight + ":" + face.status)
       .sort();`,
    [family],
  );
}

// Waits until every face of the family has loaded, and gives their states.
// Neither document.fonts.ready nor the promise of document.fonts.load can be
// trusted for this: a face with font-display swap whose file takes longer
// than its short block period counts as timed out, which its status reports
// as "error" and which ends both promises while the file still loads. On a
// loaded machine that happens now and then; the states settle when the files
// have arrived.
async function loaded_faces(app, family) {
  await app
    .waitFor(
      `(() => { const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, "") === ${JSON.stringify(family)});
         return faces.length > 0 && faces.every((face) => face.status === "loaded"); })()`,
      120000,
    )
    .catch(() => {});
  return face_states(app, family);
}

test("both Latin faces are embedded and load", async (app) => {
  await app.execute(`
    document.fonts.load('16px "Schibsted Grotesk"').catch(() => {});
    document.fonts.load('16px "Spline Sans Mono"').catch(() => {});`);
  assert.deepEqual(await loaded_faces(app, "Schibsted Grotesk"), ["400 900:loaded"]);
  assert.deepEqual(await loaded_faces(app, "Spline Sans Mono"), ["300 700:loaded"]);
  assert.equal(await app.execute(`return document.fonts.check('16px "Schibsted Grotesk"') && document.fonts.check('16px "Spline Sans Mono"');`), true);
  assert.match(await app.execute("return getComputedStyle(document.body).fontFamily;"), /^"?Schibsted Grotesk"?,/);
});

test("switching de, ja, de loads each language module once and follows in the document language", async (app) => {
  const seen = [];
  for (const code of ["de", "ja", "de"]) {
    seen.push(
      await app.executeAsync(
        `await window.__vallixStrings.change_language(args[0]);
         return [document.documentElement.lang, localStorage.getItem("vallix-lang"), window.__vallixStrings.translate("actions.close")];`,
        [code],
      ),
    );
  }
  assert.deepEqual(seen, [
    ["de", "de", "Schließen"],
    ["ja", "ja", "閉じる"],
    ["de", "de", "Schließen"],
  ]);
  assert.deepEqual(await app.execute("return window.__vallixStrings.language_module_requests();"), { de: 1, ja: 1 });
  // The Japanese stack hangs on the document language.
  await app.executeAsync(`await window.__vallixStrings.change_language("ja");`);
  assert.match(await app.execute("return getComputedStyle(document.body).fontFamily;"), /Noto Sans JP/);
  await app.executeAsync(`await window.__vallixStrings.change_language("en");`);
});

test("Ctrl with = stores 1.25 and zooms the page; Ctrl with 0 returns to automatic", async (app) => {
  await app.execute(`localStorage.removeItem("vallix-ui-scale");`);
  assert.equal(await app.execute("return window.innerWidth;"), 1100);
  await press(app, [CONTROL, "="]);
  await app.waitFor(`localStorage.getItem("vallix-ui-scale") === "1.25"`);
  // 1100 logical pixels at 125 % leave the page 880 CSS pixels.
  await app.waitFor("window.innerWidth === 880");
  await press(app, [CONTROL, "0"]);
  await app.waitFor(`localStorage.getItem("vallix-ui-scale") === "auto"`);
  await app.waitFor("window.innerWidth === 1100");
});

for (const [code, family] of [
  ["ja", "Noto Sans JP"],
  ["zh", "Noto Sans SC"],
]) {
  test(`every ${code} text is drawn by the embedded ${family} (screenshot)`, async (app) => {
    const texts = table_texts(code);
    const characters = [...new Set(texts.join(""))].filter((c) => c.trim()).join("");
    // Both weights are loaded before the specimen is laid out. Laid out
    // while its face still loads, every character would be looked up in the
    // system's fonts first, which here hold no CJK face: that search takes
    // the web process half a minute or more on a loaded machine.
    await app.executeAsync(
      `const [code, characters, family] = args;
       await window.__vallixStrings.change_language(code);
       for (const weight of ["400", "700"]) document.fonts.load(weight + " 15px " + JSON.stringify(family), characters).catch(() => {});`,
      [code, characters, family],
    );
    assert.deepEqual(await loaded_faces(app, family), ["400:loaded", "700:loaded"]);
    await app.executeAsync(
      `const [texts, characters] = args;
       const sheet = document.createElement("div");
       sheet.id = "specimen";
       sheet.style.cssText = "position:fixed;inset:0;z-index:100;overflow:hidden;padding:12px;background:var(--paper);font-size:12px;line-height:1.4";
       // First every character of the table in both weights, then the texts themselves as far as they fit.
       for (const weight of ["400", "700"]) {
         const line = document.createElement("p");
         line.style.cssText = "margin:0 0 8px;font-size:15px;word-break:break-all;font-weight:" + weight;
         line.textContent = characters;
         sheet.append(line);
       }
       const columns = document.createElement("div");
       columns.style.cssText = "columns:3;column-gap:18px";
       texts.forEach((text, i) => {
         const line = document.createElement("div");
         if (i % 2) line.style.fontWeight = "700";
         line.textContent = text;
         columns.append(line);
       });
       sheet.append(columns);
       document.body.append(sheet);
       // One frame drawn before the picture is taken.
       await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`,
      [texts, characters],
    );
    // Laying the specimen out needed no face but the loaded ones.
    assert.deepEqual(await face_states(app, family), ["400:loaded", "700:loaded"]);
    const file = await app.screenshot(path.join(artifacts, `interface-foundation-${code}.png`));
    console.log(`screenshot: ${file}`);
    await app.executeAsync(`document.getElementById("specimen").remove();
      await window.__vallixStrings.change_language("en");`);
  });
}

test("a stored language the interface does not have becomes English", async (app) => {
  await app.execute(`localStorage.setItem("vallix-lang", "it");`);
  await app.restart();
  await app.waitFor(`document.documentElement.lang === "en"`);
  assert.equal(await app.execute(`return localStorage.getItem("vallix-lang");`), "en");
  assert.equal(await app.execute(`return window.__vallixStrings.active_language();`), "en");
});
