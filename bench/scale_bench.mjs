// A real library in the real window: scan, review and regroup, measured.
//
//   VALLIX_BINARY=build/src/shell/vallix node bench/scale_bench.mjs [photos ...]
//
// For each count (default 10000) it writes a library of generated JPEGs with
// near-duplicate families (bench/make_scale_library.py; kept in
// $VALLIX_SCALE_DIR, default /tmp/vallix-scale, and reused by later runs),
// scans it through the page and prints:
// - the scan (the scan_folder call) and the first regroup after it (call to
//   reply in the page), then the scan end -> first group cards painted;
// - Duplicates, Bad shots, Gallery and Overview: painted after the click;
// - a slider change 28 -> 32: new groups painted, and the longest
//   main-thread stall meanwhile;
// - scrolling the Duplicates list from top to bottom: whether the end was
//   reached, the cards drawn on the way, its longest stall, the main
//   thread's processor time per frame, and the web process's memory before
//   and after;
// - later regroups at 28, with and without the photos, call to reply.
//
// "Painted" is the first animation frame after what is measured is in the
// page (a frame's paint follows its animation-frame callbacks). The longest
// main-thread stall is the largest gap between turns of a message loop.
// Times are from a loaded shared machine unless told otherwise: print the
// load with them.
//
// VALLIX_SCALE_COUNT_NEW=1 also counts the nodes the scroll puts in the
// document that were never in it before, by kind, per card drawn on the way
// (the web view keeps about 2 kB for every element laid out and then removed;
// bench/element_churn.mjs). The count watches every change of the document,
// so leave it off when reading the scroll's times.
//
// VALLIX_SCALE_UNWATCHED_SCROLL=1 scrolls without watching the page's
// message loop: the watcher's stream of messages leaves garbage that the web
// process keeps, so its memory figure is then the page's alone, and each
// frame's stall is the time between the scroll's frames.
//
// VALLIX_SCALE_CACHE=<folder> keeps the application's cache of each count in
// <folder>/<count> across runs, so that a second run's scan is a warm one and
// the figures after it come sooner. VALLIX_BENCH_SKIP=tabs,slider,scroll,later
// leaves out those steps. VALLIX_SCALE_TAB_ROUNDS visits the four tabs that
// many times (default 1).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchApp } from "../tests/e2e/harness.mjs";
import {
  frameRecorder,
  frameSummary,
  longestStretch,
  mainThreadText,
  moveSlider,
  runInPage,
  sampleThreads,
  webMainThreadTimes,
  webProcessFaults,
  webProcessMemory,
  webProcessMemoryParts,
} from "./page_steps.mjs";

const counts = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [10000];
const root = process.env.VALLIX_SCALE_DIR ?? "/tmp/vallix-scale";
const here = path.dirname(new URL(import.meta.url).pathname);
const cacheRoot = process.env.VALLIX_SCALE_CACHE;
// The longest the scroll to the end may take before the figure is printed as
// reached so far. The memory figure is the one after the whole list: on a
// loaded machine the 10,000 library takes two to three minutes to scroll
// through and the 40,000 one several times that.
const scrollLimitMs = Number(process.env.VALLIX_SCALE_SCROLL_MS ?? 1800000);
const skip = new Set((process.env.VALLIX_BENCH_SKIP ?? "").split(",").filter(Boolean));
const tabRounds = Number(process.env.VALLIX_SCALE_TAB_ROUNDS ?? 1);
const countNew = process.env.VALLIX_SCALE_COUNT_NEW === "1";
const unwatched = process.env.VALLIX_SCALE_UNWATCHED_SCROLL === "1";

// In-page source of a function that starts counting the nodes added to the
// document that were never in it (by tag and first class; text nodes as
// "#text"), and the nodes put back in that had been in it before. It returns
// a function that stops and gives the counts.
const newNodeCounter = `() => {
  const seen = new WeakSet();
  const walk = (node, each) => { each(node); for (let child = node.firstChild; child; child = child.nextSibling) walk(child, each); };
  walk(document.body, (node) => seen.add(node));
  const fresh = new Map();
  let moved = 0;
  const kind = (node) => node.nodeType === Node.TEXT_NODE ? "#text" :
    node.nodeType === Node.ELEMENT_NODE ? node.localName + (node.classList.length ? "." + node.classList[0] : "") : "#other";
  const count = (node) => {
    if (seen.has(node)) { moved++; return; }
    seen.add(node);
    fresh.set(kind(node), (fresh.get(kind(node)) ?? 0) + 1);
  };
  const observer = new MutationObserver((records) => {
    for (const record of records) for (const node of record.addedNodes) walk(node, count);
  });
  observer.observe(document.body, { childList: true, subtree: true });
  return () => {
    observer.takeRecords().forEach((record) => record.addedNodes.forEach((node) => walk(node, count)));
    observer.disconnect();
    return { fresh: [...fresh].sort((a, b) => b[1] - a[1]), moved };
  };
}`;
// Where to write the scroll's frame-by-frame record (JSON), if anywhere.
const framesOut = process.env.VALLIX_SCALE_FRAMES_OUT;
// Variables handed on to the application (and its web process), e.g. JSC_logGC=1. A value may
// hold "=" itself (GLIBC_TUNABLES=glibc.malloc.arena_max=2): the name ends at the first one.
const appEnv = Object.fromEntries(
  (process.env.VALLIX_SCALE_APP_ENV ?? "")
    .split(",")
    .filter(Boolean)
    .map((pair) => [pair.slice(0, pair.indexOf("=")), pair.slice(pair.indexOf("=") + 1)]),
);

// In-page helpers, put in place once per window.
const helpers = `
  window.__bench = (() => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const painted = async (test) => { while (!test()) await frame(); return frame(); };
    const busy = ${longestStretch};
    // Every core call, with its start and reply times.
    const calls = [];
    const t = window.__vallixTransport;
    const real = t.get_core();
    t.set_core({
      call: (cmd, a) => {
        const entry = { cmd, args: a, start: performance.now(), end: null };
        calls.push(entry);
        const done = () => { entry.end = performance.now(); };
        return real.call(cmd, a).then((value) => { done(); return value; }, (error) => { done(); throw error; });
      },
      subscribe: (e, h) => real.subscribe(e, h),
    });
    // Every message to the shell, with its reply time: the first regroup's
    // reply is split into the core's answer (the first message), the pieces
    // of a long reply, and the parse after the last piece.
    const messages = [];
    const channel = window.webkit.messageHandlers.vallix;
    const post = channel.postMessage.bind(channel);
    channel.postMessage = (message) => {
      const entry = { cmd: message.cmd, part: message.part, start: performance.now(), end: null };
      messages.push(entry);
      return post(message).finally(() => { entry.end = performance.now(); });
    };
    return { frame, painted, busy, calls, messages };
  })();`;

const ms = (value) => `${value.toFixed(0)} ms`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(0)} MB`;

function library(count) {
  const folder = path.join(root, `library-${count}`);
  const started = Date.now();
  execFileSync("/usr/bin/python3", [path.join(here, "make_scale_library.py"), folder, String(count)], { stdio: "inherit" });
  console.log(`library of ${count}: ready in ${((Date.now() - started) / 1000).toFixed(0)} s (${folder})`);
  return folder;
}

async function measure(count) {
  const folder = library(count);
  let env = { ...appEnv };
  if (cacheRoot) {
    const cache = path.join(cacheRoot, String(count));
    fs.mkdirSync(cache, { recursive: true });
    env.XDG_CACHE_HOME = cache;
  }
  const app = await launchApp({ env });
  try {
    await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
    await app.execute(helpers);

    // The scan, with the Duplicates tab chosen the moment the results view
    // arrives (in the same turn, so no other tab is painted first).
    const scan = await runInPage(
      app,
      `const { flows, store } = window.__vallixShell;
       const { calls, painted, busy } = window.__bench;
       let shown = null;
       const off = store.subscribe(() => {
         const s = store.get();
         if (shown === null && s.view === "results") { shown = performance.now(); store.set({ tab: "duplicates" }); }
       });
       const started = performance.now();
       const stop = busy();
       const scanning = flows.start_scan([args[0]]);
       const cardsAt = await painted(() => document.querySelector(".group-card"));
       const stall = stop();
       await scanning;
       off();
       const scanCall = calls.find((c) => c.cmd === "scan_folder");
       const regroup = calls.find((c) => c.cmd === "regroup" && c.start > scanCall.end);
       const result = store.get().result;
       const { messages } = window.__bench;
       const asked = messages.find((m) => m.cmd === "regroup" && m.start >= regroup.start);
       const pieces = messages.filter((m) => m.part !== undefined && m.start >= asked.end && m.end <= regroup.end);
       const piecesEnd = pieces.length > 0 ? Math.max(...pieces.map((m) => m.end)) : asked.end;
       const split = { core: asked.end - regroup.start, pieces: piecesEnd - asked.end, count: pieces.length,
         parse: regroup.end - piecesEnd, paint: cardsAt - regroup.end };
       return { scan: scanCall.end - started, regroup: regroup.end - regroup.start, stall, split,
         regroupBegins: regroup.start - scanCall.end, cards: cardsAt - scanCall.end, shown: shown - scanCall.end,
         photos: result.photos.length, groups: result.groups.length };`,
      [folder],
    );
    console.log(`photos ${scan.photos}, groups at 28: ${scan.groups}`);
    console.log(`scan (scan_folder call): ${ms(scan.scan)}`);
    console.log(`first regroup after the scan (call to reply): ${ms(scan.regroup)}, called ${ms(scan.regroupBegins)} after the scan's reply`);
    console.log(`  of which: the core's reply ${ms(scan.split.core)}, ${scan.split.count} pieces ${ms(scan.split.pieces)}, ` +
      `the parse and the page's turn ${ms(scan.split.parse)}; first cards painted ${ms(scan.split.paint)} after the reply`);
    console.log(`scan end -> results view: ${ms(scan.shown)}; -> first group cards painted: ${ms(scan.cards)} (target 1500); ` +
      `longest main-thread stall from the scan's start: ${ms(scan.stall)}`);
    // The arrival in the results schedules a regroup 200 ms later: let it pass.
    await runInPage(app, `await new Promise((resolve) => setTimeout(resolve, 1500));`);

    // Each tab: from the click to its content painted, and the longest stall
    // meanwhile. Beside it: how long the tab's render and effects took after
    // the click, and when the first frame after it had been laid out and
    // drawn (a message posted from its animation-frame callback arrives after
    // the frame's style, layout and paint).
    const tabs = [
      ["badshot", "Bad shots", ".badshot-tab"],
      ["days", "Gallery", ".gallery"],
      ["stats", "Overview", ".overview"],
      ["duplicates", "Duplicates", ".group-card"],
    ];
    for (let round = 0; round < tabRounds; ++round) {
      for (const [id, label, selector] of skip.has("tabs") ? tabs.slice(-1) : tabs) {
        const tab = await runInPage(
          app,
          `const { painted, busy, frame } = window.__bench;
           await frame();
           const stop = busy();
           const start = performance.now();
           document.querySelector("#tab-" + args[0]).click();
           // The tab renders in a microtask the click queues; this line runs after it and its effects.
           await Promise.resolve();
           const rendered = performance.now();
           const at = await painted(() => document.querySelector("#tab-" + args[0] + ".on") && document.querySelector(args[1]));
           const drawn = await new Promise((resolve) => {
             const channel = new MessageChannel();
             channel.port1.onmessage = () => resolve(performance.now());
             requestAnimationFrame(() => channel.port2.postMessage(0));
           });
           return { ms: at - start, rendered: rendered - start, drawn: drawn - start, stall: stop(),
             elements: document.querySelector(".tab-content").getElementsByTagName("*").length };`,
          [id, selector],
        );
        console.log(`${label} painted after the click: ${ms(tab.ms)} (target 300); longest main-thread stall ${ms(tab.stall)}; ` +
          `render and effects ${ms(tab.rendered)}, next frame laid out and drawn ${ms(tab.drawn)}; ${tab.elements} elements in the tab`);
      }
    }

    if (!skip.has("slider")) await measureSlider(app);
    if (!skip.has("scroll")) await measureScroll(app);
    if (!skip.has("later")) await measureLater(app);
  } finally {
    await app.quit();
  }
}

// The slider from 28 to 32, until the new groups are painted.
async function measureSlider(app) {
  const threadBefore = webMainThreadTimes(app);
  const slider = await runInPage(
    app,
    `const { store } = window.__vallixShell;
     const { painted, busy, frame, calls } = window.__bench;
     window.scrollTo(0, 0);
     await frame();
     const before = store.get().result;
     const stop = busy();
     const start = performance.now();
     (${moveSlider})(32);
     const at = await painted(() => store.get().result !== before && document.querySelector(".group-card"));
     const stall = stop();
     const regroup = calls.filter((c) => c.cmd === "regroup" && c.start >= start).pop();
     return { ms: at - start, stall, regroup: regroup.end - regroup.start, afterReply: at - regroup.end,
       groups: store.get().result.groups.length };`,
  );
  console.log(`slider 28 -> 32 -> new groups painted: ${ms(slider.ms)} (target 1500; ${slider.groups} groups); ` +
    `longest main-thread stall ${ms(slider.stall)} (target 100); its regroup ${ms(slider.regroup)}, painted ${ms(slider.afterReply)} after the reply`);
  console.log(`  slider: ${mainThreadText(threadBefore, webMainThreadTimes(app))}`);
}

// Scrolling the Duplicates list from top to bottom as a person paging down
// does: 1,200 px a frame until the list has grown in full and the view
// stays at its end. Beside the longest stall: the cards put in the document
// on the way and the main thread's processor time per frame.
async function measureScroll(app) {
  const webBefore = webProcessMemory(app);
  const partsBefore = webProcessMemoryParts(app);
  const threadBefore = webMainThreadTimes(app);
  const faultsBefore = webProcessFaults(app);
  const stopSampling = sampleThreads(app);
  const scroll = await runInPage(
    app,
    `const { busy, frame } = window.__bench;
     window.scrollTo(0, 0);
     await frame();
     const watch = !args[2];
     const stop = watch ? busy() : () => 0;
     const record = (${frameRecorder})(watch);
     const start = performance.now();
     const drawn = new Set();
     const counting = args[1] ? (${newNodeCounter})() : null;
     let still = 0;
     let frames = 0;
     while (performance.now() - start < args[0]) {
       const at = window.scrollY;
       window.scrollBy(0, 1200);
       await frame();
       frames++;
       record.frame();
       for (const card of document.querySelectorAll(".group-card")) drawn.add(card.dataset.group);
       // At the end once the page stops growing under the bottom for a while.
       still = window.scrollY === at && !document.querySelector(".list-sentinel") ? still + 1 : 0;
       if (still >= 30) break;
     }
     const recorded = record.stop();
     const stall = watch ? stop() : Math.max(0, ...recorded.frames.map((f) => f.gap));
     const counted = counting ? counting() : null;
     const labels = [...document.querySelectorAll(".group-card .group-label")].map((label) => label.textContent);
     return { ms: performance.now() - start, stall, frames, ended: still >= 30, height: document.documentElement.scrollHeight,
       cards: document.querySelectorAll(".group-card").length, drawn: drawn.size, last: labels[labels.length - 1] ?? "",
       groups: window.__vallixShell.store.get().result.groups.length, counted, recorded };`,
    [scrollLimitMs, countNew, unwatched],
  );
  const samples = stopSampling();
  const webAfter = webProcessMemory(app);
  const threadAfter = webMainThreadTimes(app);
  const faultsAfter = webProcessFaults(app);
  console.log(`scrolling Duplicates top to bottom: ${scroll.ended ? "reached the end" : "NOT at the end"} in ${ms(scroll.ms)} ` +
    `(${scroll.frames} frames, page ${scroll.height} px; ${scroll.drawn} of ${scroll.groups} cards drawn on the way, ` +
    `${scroll.cards} in the document at the end, the last "${scroll.last.split(" · ")[0]}"); longest main-thread stall ${ms(scroll.stall)} (target 50)`);
  console.log(`web process: ${mb(webBefore)} before scrolling, ${mb(webAfter)} after ` +
    `(${scroll.ended ? "at the end of the list" : "NOT at the end of the list"}; target 500 MB)`);
  console.log(`  scrolling: ${mainThreadText(threadBefore, threadAfter)}, ` +
    `${((threadAfter.cpu - threadBefore.cpu) / Math.max(1, scroll.frames)).toFixed(1)} ms on a processor per frame`);
  const perFrame = (key) => ((faultsAfter[key] - faultsBefore[key]) / Math.max(1, scroll.frames)).toFixed(0);
  console.log(`  page faults while scrolling: ${faultsAfter.process - faultsBefore.process} in the web process ` +
    `(${perFrame("process")} per frame), ${faultsAfter.main - faultsBefore.main} on its main thread (${perFrame("main")} per frame)`);
  console.log(`web process before scrolling: ${partsBefore}`);
  console.log(`web process after scrolling: ${webProcessMemoryParts(app)}`);
  if (scroll.counted) {
    const per = (n) => (n / Math.max(1, scroll.drawn)).toFixed(2);
    const total = scroll.counted.fresh.reduce((sum, [, n]) => sum + n, 0);
    console.log(`  nodes new to the document while scrolling: ${total} (${per(total)} per card drawn), ` +
      `${scroll.counted.moved} put back (${per(scroll.counted.moved)} per card)`);
    for (const [kind, n] of scroll.counted.fresh.slice(0, 20)) console.log(`    ${kind}: ${n} (${per(n)} per card)`);
  }
  const threads = { samples, origin: scroll.recorded.origin };
  for (const line of frameSummary(scroll.recorded.frames, 50, 12, threads)) console.log(line);
  if (framesOut) {
    fs.writeFileSync(framesOut, JSON.stringify({ ...scroll.recorded, samples }));
    console.log(`  every frame written to ${framesOut} (start times from ${scroll.recorded.origin} ms since the epoch)`);
  }
}

// Later regroups, as the page asks them, call to reply.
async function measureLater(app) {
  const later = await runInPage(
    app,
    `const t = window.__vallixTransport;
     const timed = async (a) => { const start = performance.now(); await t.invoke("regroup", a); return performance.now() - start; };
     const stop = window.__bench.busy();
     const withPhotos = await timed({ threshold: 28, days: null, withPhotos: true });
     const stall = stop();
     const without = await timed({ threshold: 28, days: null, withPhotos: false });
     const other = await timed({ threshold: 24, days: null, withPhotos: false });
     return { withPhotos, stall, without, other };`,
  );
  console.log(`later regroup at 28 (call to reply): ${ms(later.withPhotos)} with the photos (longest main-thread stall ${ms(later.stall)}), ${ms(later.without)} without; ` +
    `at a new threshold 24: ${ms(later.other)} (target 2000)`);
}

console.log(`machine: ${os.cpus().length} threads, load ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);
for (const count of counts) {
  console.log(`--- ${count} photos`);
  await measure(count);
  console.log(`load afterwards: ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);
}
