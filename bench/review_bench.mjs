// The Duplicates review with a large collection, measured in the real window.
//
//   VALLIX_BINARY=build/src/shell/vallix node bench/review_bench.mjs [groups]
//
// Writes `groups` (default 5,000) small textured pictures, each with three
// exact copies (20,000 files for 5,000 groups), scans them through the page,
// and prints: the time from the regroup reply to the first group cards on
// screen, the time to grow the list by one step of 24 cards, the longest
// main-thread stall while scrolling to the end (from the frame times, and
// from long-task entries where the web view reports them), the time from a
// slider move to the new groups on screen, and the web process's memory.
import fs from "node:fs";
import path from "node:path";
import { pngFromRows } from "../tests/e2e/fixtures.mjs";
import { launchApp } from "../tests/e2e/harness.mjs";

const groups = Number(process.argv[2] ?? 5000);
const copies = 3;

// A 96x72 grey picture of random 8-pixel blocks: distinct per seed, with enough texture for the hashes.
function texturedPng(seed) {
  const width = 96;
  const height = 72;
  let state = seed * 2654435761 + 1;
  const random = () => ((state = (state * 1103515245 + 12345) >>> 0) >>> 16) & 0xff;
  const blocks = Array.from({ length: (width / 8) * (height / 8) }, random);
  const rows = Buffer.alloc((width + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) rows[y * (width + 1) + 1 + x] = blocks[(y >> 3) * (width / 8) + (x >> 3)];
  }
  return pngFromRows(width, height, 0, rows);
}

// Resident memory of the processes below `pid` whose command name starts with `name`.
function residentOf(pid, name) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {}
  }
  let total = 0;
  const walk = (at) => {
    for (const child of children.get(at) ?? []) {
      try {
        const comm = fs.readFileSync(`/proc/${child}/comm`, "utf8").trim();
        if (comm.startsWith(name)) {
          const rss = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${child}/status`, "utf8"));
          if (rss) total += Number(rss[1]) * 1024;
        }
      } catch {}
      walk(child);
    }
  };
  walk(pid);
  return total;
}

const app = await launchApp();
try {
  const folder = path.join(app.dirs.files, "many");
  fs.mkdirSync(folder);
  for (let g = 0; g < groups; ++g) {
    const bytes = texturedPng(g + 1);
    const sub = path.join(folder, String(Math.floor(g / 500)).padStart(3, "0"));
    if (g % 500 === 0) fs.mkdirSync(sub);
    for (let c = 0; c <= copies; ++c) fs.writeFileSync(path.join(sub, `p${g}_${c}.png`), bytes);
  }
  console.log(`files: ${groups * (copies + 1)}`);
  // A scan of this size runs longer than a test's script timeout.
  await app.request("POST", app.path("/timeouts"), { script: 1800000, pageLoad: 30000, implicit: 0 });
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");

  const scan = await app.executeAsync(
    `const { flows, store } = window.__vallixShell;
     const start = performance.now();
     await flows.start_scan([args[0]]);
     const result = store.get().result;
     return { ms: performance.now() - start, photos: result.photos.length, groups: result.groups.length };`,
    [folder],
  );
  console.log(`scan and first regroup: ${scan.ms.toFixed(0)} ms, ${scan.photos} photos, ${scan.groups} groups`);

  const figures = await app.executeAsync(
    `const { flows, store } = window.__vallixShell;
     const t = window.__vallixTransport;
     const real = t.get_core();
     let replyAt = 0;
     t.set_core({
       call: (cmd, a) => real.call(cmd, a).then((value) => { if (cmd === "regroup") replyAt = performance.now(); return value; }),
       subscribe: (e, h) => real.subscribe(e, h),
     });
     const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
     const painted = async (test) => { while (!test()) await frame(); await frame(); return frame(); };
     const cards = () => document.querySelectorAll(".group-card").length;

     // First cards: the Duplicates tab waiting for a reply, then the regroup.
     store.set({ result: null, view: "results", tab: "duplicates" });
     await frame();
     await flows.refresh_groups(store.get().sim_threshold);
     const firstAt = await painted(() => cards() > 0);
     const first = firstAt - replyAt;

     // One step of growth: the sentinel brought into view.
     window.scrollTo(0, 0);
     await frame();
     const shownBefore = cards();
     const growStart = performance.now();
     document.querySelector(".list-sentinel").scrollIntoView({ block: "end" });
     const grownAt = await painted(() => cards() >= shownBefore + 24);
     const grow = grownAt - growStart;

     // Scrolling to the end: frame gaps, and long tasks where reported.
     let longest = 0;
     let longTask = null;
     try {
       const observer = new PerformanceObserver((list) => {
         for (const entry of list.getEntries()) longTask = Math.max(longTask ?? 0, entry.duration);
       });
       observer.observe({ type: "longtask", buffered: false });
     } catch {}
     let last = await frame();
     const total = store.get().result.groups.length;
     const scrollStart = performance.now();
     while (cards() < total && performance.now() - scrollStart < 600000) {
       window.scrollBy(0, 1200);
       const now = await frame();
       longest = Math.max(longest, now - last);
       last = now;
     }
     const scrollMs = performance.now() - scrollStart;

     // Slider: a move to a new threshold until its groups are on screen.
     window.scrollTo(0, 0);
     await frame();
     const before = store.get().result;
     const input = document.querySelector(".dup-threshold input");
     const sliderAt = performance.now();
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "20");
     input.dispatchEvent(new Event("input", { bubbles: true }));
     const sliderDone = await painted(() => store.get().result !== before);
     return { first, grow, longest, longTask, scrollMs, cards: cards(), slider: sliderDone - sliderAt,
       sliderAfterReply: sliderDone - replyAt, heap: performance.memory ? performance.memory.usedJSHeapSize : null };`,
  );
  const driver = app.children.find((child) => child.spawnfile === "WebKitWebDriver");
  const web = driver ? residentOf(driver.pid, "WebKitWebProces") : 0;
  console.log(`first group cards on screen after the regroup reply: ${figures.first.toFixed(1)} ms (target 300)`);
  console.log(`one step of 24 more cards: ${figures.grow.toFixed(1)} ms`);
  console.log(`scroll to the end (${figures.cards} cards): ${(figures.scrollMs / 1000).toFixed(1)} s; longest frame ${figures.longest.toFixed(1)} ms` +
    (figures.longTask === null ? " (no long-task entries in this web view)" : `, longest task ${figures.longTask.toFixed(1)} ms`) + " (target 50)");
  console.log(`slider move to new groups on screen: ${figures.slider.toFixed(1)} ms (200 ms of it the wait for the last move); after the reply: ${figures.sliderAfterReply.toFixed(1)} ms`);
  console.log(`JavaScript heap: ${figures.heap === null ? "not reported by this web view" : (figures.heap / 1e6).toFixed(1) + " MB"}; web process resident memory: ${(web / 1e6).toFixed(1)} MB (target under 300 MB of heap)`);
} finally {
  await app.quit();
}
