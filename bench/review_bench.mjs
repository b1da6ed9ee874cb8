// The Duplicates review with a large collection, measured in the real window.
//
//   VALLIX_BINARY=build/src/shell/vallix node bench/review_bench.mjs [groups] [large]
//
// Writes `groups` (default 5,000) small textured pictures, each with three
// exact copies (20,000 files for 5,000 groups), and with `large` one more
// picture with that many copies (one group of `large` + 1 members), scans
// them through the page, and prints: the time from the regroup reply to the
// first group cards on screen, the time to grow the list by one step of 24
// cards, the longest main-thread stall while scrolling to the end (from the
// frame times) with the most cards and pictures the document held on the
// way, the time from a slider move to the new groups on screen, and the web
// process's memory before and after the scroll.
//
// "In the page" means the cards are in the document and laid out: the
// page's own work. The frame that shows them comes from the web view's
// compositor, whose rate depends on the display (under Xvfb with software
// rendering on a busy machine, frames can be far apart); it is printed
// beside, not mixed in. The longest main-thread stretch is the largest gap
// between turns of a message loop running through each step.
//
// VALLIX_REVIEW_CACHE=<folder> keeps the pictures and the application's
// cache in <folder> across runs, so that a second run's scan is a warm one.
// VALLIX_BENCH_SKIP=first,grow,scroll,slider leaves out those steps.
import fs from "node:fs";
import path from "node:path";
import { texturedPng } from "../tests/e2e/fixtures.mjs";
import { launchApp } from "../tests/e2e/harness.mjs";
import {
  longestStretch,
  mainThreadText,
  moveSlider,
  runInPage as runInPageOf,
  webMainThreadTimes,
  webProcessMemory,
  webProcessMemoryParts,
} from "./page_steps.mjs";

const groups = Number(process.argv[2] ?? 5000);
const copies = 3;
const large = Number(process.argv[3] ?? 0);

const skip = new Set((process.env.VALLIX_BENCH_SKIP ?? "").split(",").filter(Boolean));
const kept = process.env.VALLIX_REVIEW_CACHE ? path.join(process.env.VALLIX_REVIEW_CACHE, `${groups}-${large}`) : null;
if (kept) fs.mkdirSync(path.join(kept, "cache"), { recursive: true });

const app = await launchApp({ env: kept ? { XDG_CACHE_HOME: path.join(kept, "cache") } : {} });
try {
  const folder = kept ? path.join(kept, "many") : path.join(app.dirs.files, "many");
  const written = fs.existsSync(path.join(folder, ".complete"));
  if (!written) fs.mkdirSync(folder, { recursive: true });
  for (let g = 0; g < groups && !written; ++g) {
    const bytes = texturedPng(g + 1);
    const sub = path.join(folder, String(Math.floor(g / 500)).padStart(3, "0"));
    if (g % 500 === 0) fs.mkdirSync(sub, { recursive: true });
    for (let c = 0; c <= copies; ++c) fs.writeFileSync(path.join(sub, `p${g}_${c}.png`), bytes);
  }
  if (large > 0 && !written) {
    const bytes = texturedPng(groups + 1);
    const sub = path.join(folder, "large");
    fs.mkdirSync(sub, { recursive: true });
    for (let c = 0; c <= large; ++c) fs.writeFileSync(path.join(sub, `l_${c}.png`), bytes);
  }
  if (!written) fs.writeFileSync(path.join(folder, ".complete"), "");
  console.log(`files: ${groups * (copies + 1) + (large > 0 ? large + 1 : 0)}`);
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");

  const runInPage = (body, args) => runInPageOf(app, body, args);

  const scan = await runInPage(
    `const { flows, store } = window.__vallixShell;
     const start = performance.now();
     await flows.start_scan([args[0]]);
     const result = store.get().result;
     return { ms: performance.now() - start, photos: result.photos.length, groups: result.groups.length };`,
    [folder],
  );
  console.log(`scan and first regroup: ${scan.ms.toFixed(0)} ms, ${scan.photos} photos, ${scan.groups} groups`);
  const webBefore = webProcessMemory(app);
  const threadBefore = webMainThreadTimes(app);

  const figures = await runInPage(
    `const { flows, store } = window.__vallixShell;
     const t = window.__vallixTransport;
     const real = t.get_core();
     let replyAt = 0;
     t.set_core({
       call: (cmd, a) => real.call(cmd, a).then((value) => { if (cmd === "regroup") replyAt = performance.now(); return value; }),
       subscribe: (e, h) => real.subscribe(e, h),
     });
     const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
     const cards = () => document.querySelectorAll(".group-card").length;
     // The moment the cards are in the page and laid out (the page's own work), and the next frame.
     const laidOut = (test) => new Promise((resolve) => {
       const check = () => {
         if (!test()) return false;
         void document.body.offsetHeight;
         resolve(performance.now());
         return true;
       };
       if (check()) return;
       const observer = new MutationObserver(() => check() && observer.disconnect());
       observer.observe(document.body, { childList: true, subtree: true, attributes: true });
     });
     // The main thread's longest busy stretch: the largest gap between turns of a message loop.
     const busy = ${longestStretch};
     const skip = new Set(args[0]);
     const out = {};

     // First cards: the Duplicates tab waiting for a reply, then the regroup. The arrival in the
     // results runs its own regroup 200 ms later; let it pass first.
     store.set({ view: "results", tab: "duplicates" });
     await new Promise((resolve) => setTimeout(resolve, 200));
     await flows.refresh_groups(store.get().sim_threshold, undefined, true);
     if (!skip.has("first")) {
       store.set({ result: null });
       while (cards() > 0) await new Promise((resolve) => setTimeout(resolve, 20));
       await frame();
       const stopFirst = busy();
       await flows.refresh_groups(store.get().sim_threshold);
       const firstReply = replyAt;
       const firstAt = await laidOut(() => cards() > 0);
       const firstFrame = await frame();
       Object.assign(out, { first: firstAt - firstReply, firstFrame: firstFrame - firstReply, firstBusy: stopFirst() });
     }
     while (cards() === 0) await frame();

     // One step of growth: the sentinel brought into view, until the list reaches further.
     window.scrollTo(0, 0);
     await frame();
     if (!skip.has("grow")) {
       const extent = () => document.querySelector(".group-list").getBoundingClientRect().height;
       const extentBefore = extent();
       const growStart = performance.now();
       const stopGrow = busy();
       document.querySelector(".list-sentinel").scrollIntoView({ block: "end" });
       const grownAt = await laidOut(() => extent() > extentBefore);
       Object.assign(out, { grow: grownAt - growStart, growBusy: stopGrow() });
     }

     // Scrolling to the end: the longest busy stretch of the main thread, and
     // the most cards and pictures the document held on the way. The end is
     // reached when the list has stopped growing under the bottom for a while.
     const pictures = () => document.querySelectorAll(".group-list img").length;
     if (!skip.has("scroll")) {
       const stopScroll = busy();
       const scrollStart = performance.now();
       let frames = 0;
       let slowest = 0;
       let still = 0;
       let mostCards = 0;
       let mostPictures = 0;
       let last = await frame();
       while (performance.now() - scrollStart < 600000) {
         const at = window.scrollY;
         window.scrollBy(0, 1200);
         const now = await frame();
         slowest = Math.max(slowest, now - last);
         last = now;
         frames++;
         mostCards = Math.max(mostCards, cards());
         mostPictures = Math.max(mostPictures, pictures());
         still = window.scrollY === at ? still + 1 : 0;
         if (still >= 30) break;
       }
       const scrollMs = performance.now() - scrollStart;
       const scrollBusy = stopScroll();
       const reachedEnd = still >= 30 && !document.querySelector(".list-sentinel");
       Object.assign(out, { scrollBusy, scrollMs, frames, slowest, reachedEnd, mostCards, mostPictures });
     }
     out.height = document.documentElement.scrollHeight;

     // Slider: a move to a new threshold until its groups are in the page.
     if (!skip.has("slider")) {
       window.scrollTo(0, 0);
       await frame();
       const before = store.get().result;
       const stopSlider = busy();
       const sliderAt = performance.now();
       (${moveSlider})(20);
       const sliderDone = await laidOut(() => store.get().result !== before && cards() > 0);
       Object.assign(out, { slider: sliderDone - sliderAt, sliderAfterReply: sliderDone - replyAt, sliderBusy: stopSlider() });
     }
     return { ...out, heap: performance.memory ? performance.memory.usedJSHeapSize : null };`,
    [[...skip]],
  );
  const web = webProcessMemory(app);
  const threadAfter = webMainThreadTimes(app);
  const ms = (value) => `${value.toFixed(1)} ms`;
  if (!skip.has("first")) {
    console.log(`first group cards in the page after the regroup reply: ${ms(figures.first)} (target 300); next frame at ${ms(figures.firstFrame)}; longest main-thread stretch ${ms(figures.firstBusy)}`);
  }
  if (!skip.has("grow")) console.log(`one step of 24 more cards: ${ms(figures.grow)}; longest main-thread stretch ${ms(figures.growBusy)}`);
  if (!skip.has("scroll")) {
    console.log(`scrolling to the end (${figures.reachedEnd ? "reached" : "NOT reached"}, page ${figures.height} px, ${figures.frames} frames in ${(figures.scrollMs / 1000).toFixed(1)} s): ` +
      `longest main-thread stretch ${ms(figures.scrollBusy)} (target 50); slowest frame ${ms(figures.slowest)}; ` +
      `at most ${figures.mostCards} cards and ${figures.mostPictures} pictures in the document`);
  }
  if (!skip.has("slider")) {
    console.log(`slider move to new groups in the page: ${ms(figures.slider)} (200 ms of it the wait after the last move; ${ms(figures.sliderAfterReply)} after the reply); longest main-thread stretch ${ms(figures.sliderBusy)}`);
  }
  console.log(`JavaScript heap: ${figures.heap === null ? "not reported by this web view" : (figures.heap / 1e6).toFixed(1) + " MB"}; web process resident memory: ${(webBefore / 1e6).toFixed(1)} MB before, ${(web / 1e6).toFixed(1)} MB after scrolling (target 500 MB)`);
  console.log(`${webProcessMemoryParts(app)}; over the steps above, ${mainThreadText(threadBefore, threadAfter)}`);
} finally {
  await app.quit();
}
