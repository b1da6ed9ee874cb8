// A member button of the Duplicates list keeps its picture element when it
// moves to another photo. The web view would go on painting the old picture
// in that element until the new one has loaded; here the new photo's file is
// held back (every read of it in the program waits 12 s under strace), and a
// shot of the picture box while it is still loading must show nothing of the
// photo the element showed before, and once it has arrived, the new photo.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { rgbPixels, solidPng } from "./fixtures.mjs";
import { sleep, useApp } from "./harness.mjs";

const HELD = "held.png";
const { test } = useApp({
  wrap: (binary, root) =>
    `exec strace -f -qq --seccomp-bpf -o /dev/null -P '${root}/files/${HELD}' -e trace=read -e inject=read:delay_enter=12s '${binary}'`,
});

const RED = [230, 20, 20];
const BLUE = [40, 60, 200];
const near = ([r, g, b]) => (px, i) => Math.abs(px[i] - r) + Math.abs(px[i + 1] - g) + Math.abs(px[i + 2] - b) < 60;

// Shows one group of the given photo files as the review's result (also the
// answer to any regroup the page asks for meanwhile).
function showGroup(app, files) {
  return app.execute(
    `const photos = arguments[0].map((file) => ({ path: file, name: file.split("/").pop(), size: 1000, width: 400, height: 300,
       taken: 1e9, blur: 1, preview: file, thumb: null, bad_shot: null }));
     const result = { photos, groups: [{ indices: photos.map((_, i) => i), suggested: 0, kind: "exact", similarity: 100, reason: null }],
       reclaimable_bytes: 0, total_files: photos.length };
     const t = window.__vallixTransport;
     const real = window.__realCore ??= t.get_core();
     t.set_core({
       call: (cmd, args) => (cmd === "regroup" ? Promise.resolve(result) : real.call(cmd, args)),
       subscribe: (event, handler) => real.subscribe(event, handler),
     });
     window.__vallixShell.store.set({ result, kept: [0], view: "results", tab: "duplicates", cursor: null });`,
    [files],
  );
}

// The share of the second member's picture box, as the window paints it, in the colour `like` matches.
async function share(app, file, like) {
  await app.execute("document.querySelectorAll('.member .picture')[1].setAttribute('data-shot', '');");
  const box = await app.find("[data-shot]");
  const png = await app.request("GET", app.path(`/element/${box}/screenshot`));
  fs.writeFileSync(file, Buffer.from(png, "base64"));
  const px = rgbPixels(file);
  let count = 0;
  for (let i = 0; i < px.length; i += 3) count += like(px, i) ? 1 : 0;
  return count / (px.length / 3);
}

const frames = (app) =>
  app.executeAsync("for (let i = 0; i < 3; ++i) await new Promise((done) => requestAnimationFrame(done));");

test("a picture element moved to a photo still loading never shows the photo it showed before", async (app) => {
  const files = app.dirs.files;
  const [kept, first, held] = ["kept.png", "first.png", HELD].map((name) => path.join(files, name));
  fs.writeFileSync(kept, solidPng(400, 300, [40, 160, 60]));
  fs.writeFileSync(first, solidPng(400, 300, RED));
  fs.writeFileSync(held, solidPng(400, 300, BLUE));

  await showGroup(app, [kept, first]);
  await app.waitFor(`(() => {
    const img = document.querySelectorAll('.member .picture img')[1];
    return img && img.alt === "first.png" && img.complete && img.naturalWidth === 400;
  })()`);
  await frames(app);
  await app.execute("window.__firstPicture = document.querySelectorAll('.member .picture img')[1];");
  assert.ok((await share(app, path.join(app.root, "before.png"), near(RED))) > 0.5, "the first photo is on show");

  await showGroup(app, [kept, held]);
  await app.waitFor("document.querySelectorAll('.member .picture img')[1]?.alt === 'held.png'");
  assert.ok(
    await app.execute("return document.querySelectorAll('.member .picture img')[1] === window.__firstPicture;"),
    "the same picture element shows the next photo",
  );
  // Frames for the web view to paint what it has, then a shot while the held file is still unread.
  await frames(app);
  await sleep(500);
  assert.equal(await share(app, path.join(app.root, "loading.png"), near(RED)), 0, "nothing of the first photo is painted");
  assert.equal(await app.execute("return window.__firstPicture.complete;"), false, "the held photo had not arrived");

  await app.waitFor("window.__firstPicture.complete && window.__firstPicture.naturalWidth === 400");
  await frames(app);
  assert.ok((await share(app, path.join(app.root, "arrived.png"), near(BLUE))) > 0.5, "the held photo is on show");
});
