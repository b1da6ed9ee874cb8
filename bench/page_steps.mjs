// Helpers the real-window benchmarks share: long steps run in the page, and
// the web process's memory.
import fs from "node:fs";

// Runs `body` as an async function in the page (`args` as its arguments) and
// returns its value. Long steps run in the page on their own and are polled
// for: one WebDriver request must not wait longer than the HTTP client allows.
export async function runInPage(app, body, args = []) {
  await app.execute(
    `window.__benchResult = undefined;
     (async (...args) => { ${body} })(...arguments).then(
       (value) => { window.__benchResult = { ok: true, value }; },
       (error) => { window.__benchResult = { ok: false, error: String(error && error.stack ? error.stack : error) }; });`,
    args,
  );
  await app.waitFor("window.__benchResult !== undefined", 3600000);
  const result = await app.execute("return window.__benchResult;");
  if (!result.ok) throw new Error(result.error);
  return result.value;
}

// In-page source of a function that starts watching the page's main thread
// and returns a function that stops and gives its longest busy stretch: the
// largest gap between turns of a message loop.
export const longestStretch = `() => {
  const channel = new MessageChannel();
  let last = performance.now();
  let longest = 0;
  let running = true;
  channel.port1.onmessage = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
  return () => { running = false; return longest; };
}`;

// In-page source of a function that starts recording the page's main thread
// frame by frame while a list scrolls. It returns `{ frame, stop }`: call
// `frame()` after each scrolled frame; `stop()` gives one entry per frame:
// its start (ms on the page's clock), its longest gap between message-loop
// turns, the cards that came into the document (new groups) and their
// members drawn, the DOM mutations and pictures loaded meanwhile. With
// `watch` false the message loop is not watched (the stream of messages
// leaves garbage of its own) and a frame's gap is the time from its start to
// the call of frame().
export const frameRecorder = `(watch = true) => {
  const channel = new MessageChannel();
  let last = performance.now();
  let running = true;
  const frames = [];
  let current = { start: last, gap: 0, cards: 0, members: 0, largest: 0, mutations: 0, added: 0, loads: 0 };
  channel.port1.onmessage = () => {
    const now = performance.now();
    current.gap = Math.max(current.gap, now - last);
    last = now;
    if (running) channel.port2.postMessage(0);
  };
  if (watch) channel.port2.postMessage(0);
  const mutations = new MutationObserver((records) => {
    for (const record of records) {
      current.mutations += 1;
      current.added += record.addedNodes.length;
    }
  });
  mutations.observe(document.body, { childList: true, subtree: true, characterData: true });
  const loaded = () => { current.loads += 1; };
  document.addEventListener("load", loaded, true);
  let seen = new Set();
  const frame = () => {
    const groups = window.__vallixShell.store.get().result.groups;
    const now = new Set();
    for (const card of document.querySelectorAll(".group-card")) {
      const group = card.dataset.group;
      now.add(group);
      if (seen.has(group)) continue;
      current.cards += 1;
      current.members += card.getElementsByClassName("member").length;
      current.largest = Math.max(current.largest, groups[Number(group)]?.indices.length ?? 0);
    }
    seen = now;
    if (!watch) current.gap = performance.now() - current.start;
    frames.push(current);
    current = { start: performance.now(), gap: 0, cards: 0, members: 0, largest: 0, mutations: 0, added: 0, loads: 0 };
  };
  const stop = () => {
    running = false;
    mutations.disconnect();
    document.removeEventListener("load", loaded, true);
    return { frames, origin: performance.timeOrigin };
  };
  return { frame, stop };
}`;

// In-page source of a function that moves the Duplicates tab's threshold
// slider to `value` as a user's drag does (an input event on the range).
export const moveSlider = `(value) => {
  const input = document.querySelector(".dup-threshold input");
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, String(value));
  input.dispatchEvent(new Event("input", { bubbles: true }));
}`;

// The processes below `pid` whose command name starts with `name`.
function processesBelow(pid, name) {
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
  const found = [];
  const walk = (at) => {
    for (const child of children.get(at) ?? []) {
      try {
        if (fs.readFileSync(`/proc/${child}/comm`, "utf8").trim().startsWith(name)) found.push(child);
      } catch {}
      walk(child);
    }
  };
  walk(pid);
  return found;
}

// Resident memory of the processes below `pid` whose command name starts with
// `name`: with `field` another line of their status (RssAnon: the heaps;
// RssFile: mapped files such as libraries; RssShmem: shared buffers).
export function residentOf(pid, name, field = "VmRSS") {
  let total = 0;
  for (const child of processesBelow(pid, name)) {
    try {
      const rss = new RegExp(`${field}:\\s+(\\d+) kB`).exec(fs.readFileSync(`/proc/${child}/status`, "utf8"));
      if (rss) total += Number(rss[1]) * 1024;
    } catch {}
  }
  return total;
}

function webProcesses(app) {
  const driver = app.children.find((child) => child.spawnfile === "WebKitWebDriver");
  return driver ? processesBelow(driver.pid, "WebKitWebProces") : [];
}

// The resident memory of the app's web process (below the WebDriver that started the window).
export function webProcessMemory(app, field = "VmRSS") {
  const driver = app.children.find((child) => child.spawnfile === "WebKitWebDriver");
  return driver ? residentOf(driver.pid, "WebKitWebProces", field) : 0;
}

// The web process's minor page faults so far: the whole process and its main
// thread. A page of fresh memory touched for the first time costs one; a
// count that grows with the frames points at buffers handed back to the
// kernel and asked for again.
export function webProcessFaults(app) {
  const minor = (file) => {
    try {
      const stat = fs.readFileSync(file, "utf8");
      return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[7]);
    } catch {
      return 0;
    }
  };
  let process = 0;
  let main = 0;
  for (const pid of webProcesses(app)) {
    process += minor(`/proc/${pid}/stat`);
    main += minor(`/proc/${pid}/task/${pid}/stat`);
  }
  return { process, main };
}

// The web process's memory by kind, in MB, as one line of text.
export function webProcessMemoryParts(app) {
  const mb = (field) => (webProcessMemory(app, field) / 1e6).toFixed(0);
  return `resident ${mb("VmRSS")} MB: heaps ${mb("RssAnon")}, files ${mb("RssFile")}, shared ${mb("RssShmem")}`;
}

// The web process's main thread so far: milliseconds on a processor and
// milliseconds ready to run but waiting for one (the kernel's schedstat). On
// a loaded machine the second is what makes a page's stalls long: compare
// the two over a step before reading its longest stall as the page's work.
export function webMainThreadTimes(app, pids = webProcesses(app)) {
  let cpu = 0;
  let waiting = 0;
  for (const pid of pids) {
    try {
      const [run, wait] = fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ").map(Number);
      cpu += run / 1e6;
      waiting += wait / 1e6;
    } catch {}
  }
  return { cpu, waiting };
}

// Samples the web process's main thread every `every` ms (processor and
// waiting times, as webMainThreadTimes) and the application's own process
// (its processor time, all threads: the core's background work) until the
// returned function is called; that gives the samples, each
// [ms since the epoch, main thread on a processor, waiting, app's processor ms].
export function sampleThreads(app, every = 5) {
  const samples = [];
  const driver = app.children.find((child) => child.spawnfile === "WebKitWebDriver");
  const shell = driver ? processesBelow(driver.pid, "vallix") : [];
  // /proc's process times are in clock ticks: USER_HZ, 100 a second on Linux.
  const tick = 100;
  const appCpu = () => {
    let total = 0;
    for (const pid of shell) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        total += ((Number(fields[11]) + Number(fields[12])) * 1000) / tick;
      } catch {}
    }
    return total;
  };
  // The processes are looked up once: walking /proc at every sample would load the machine.
  const web = webProcesses(app);
  const timer = setInterval(() => {
    const thread = webMainThreadTimes(app, web);
    samples.push([Date.now(), thread.cpu, thread.waiting, appCpu()]);
  }, every);
  return () => {
    clearInterval(timer);
    return samples;
  };
}


// The main thread's times between two readings, as text.
export function mainThreadText(before, after) {
  return `web main thread ${(after.cpu - before.cpu).toFixed(0)} ms on a processor, ${(after.waiting - before.waiting).toFixed(0)} ms waiting for one`;
}

// The main thread's processor and waiting times and the application's
// processor time within each frame, from samples of sampleThreads.
function frameThreadTimes(frames, { samples, origin }) {
  if (samples.length < 2) return null;
  let at = 0;
  // The running totals at `time` (ms since the epoch), read between the two samples around it.
  const totals = (time) => {
    while (at < samples.length - 2 && samples[at + 1][0] < time) at += 1;
    const [a, b] = [samples[at], samples[at + 1]];
    const f = b[0] > a[0] ? Math.max(0, Math.min(1, (time - a[0]) / (b[0] - a[0]))) : 0;
    return [1, 2, 3].map((k) => a[k] + (b[k] - a[k]) * f);
  };
  return frames.map((frame, i) => {
    const from = origin + frame.start;
    const to = origin + (frames[i + 1]?.start ?? frame.start + frame.gap);
    const [c0, w0, a0] = totals(from);
    const [c1, w1, a1] = totals(to);
    return { cpu: c1 - c0, waiting: w1 - w0, app: a1 - a0 };
  });
}

// A frame record's summary as lines of text: the distribution of each
// frame's longest stall, the frames over `limit` ms and the frames with the
// longest stalls, with what happened in them.
export function frameSummary(frames, limit = 50, worst = 12, threads = null) {
  const gaps = frames.map((f) => f.gap).sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))] ?? 0;
  const over = frames.filter((f) => f.gap > limit);
  const mean = (list, key) => (list.length ? list.reduce((sum, f) => sum + f[key], 0) / list.length : 0);
  const withCards = frames.filter((f) => f.cards > 0);
  const without = frames.filter((f) => f.cards === 0);
  const lines = [
    `frames ${frames.length}: longest stall per frame p50 ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)}, ` +
      `p99 ${at(0.99).toFixed(1)}, max ${at(1).toFixed(1)}; ${over.length} frames over ${limit} ms`,
    `  frames that drew new cards: ${withCards.length}, their stall mean ${mean(withCards, "gap").toFixed(1)} ms ` +
      `(${mean(withCards, "cards").toFixed(1)} cards, ${mean(withCards, "members").toFixed(0)} members drawn); ` +
      `frames without: ${without.length}, mean ${mean(without, "gap").toFixed(1)} ms`,
  ];
  // A frame's cards are counted once React has put them in; they are laid
  // out and painted in the next frame's rendering, so both are shown.
  const text = (f) => `${f.cards} new cards (${f.members} members drawn, largest group ${f.largest}), ${f.mutations} mutations adding ${f.added} nodes`;
  // The main thread's processor and waiting time, and the application's
  // processor time, within each frame: the samples' running totals read at
  // the frame's start and end (linearly between two samples).
  const spans = threads ? frameThreadTimes(frames, threads) : null;
  const within = (i) => {
    const t = spans?.[i];
    return t ? ` main thread ${t.cpu.toFixed(0)} ms on a processor, ${t.waiting.toFixed(0)} ms waiting, app ${t.app.toFixed(0)} ms on processors;` : "";
  };
  if (spans) {
    const cpu = spans.map((t) => t.cpu).sort((a, b) => a - b);
    const q = (p) => cpu[Math.min(cpu.length - 1, Math.floor(p * cpu.length))] ?? 0;
    const slow = spans.filter((t, i) => frames[i].gap > limit);
    lines.push(`  main thread on a processor per frame: p50 ${q(0.5).toFixed(1)} ms, p95 ${q(0.95).toFixed(1)}, p99 ${q(0.99).toFixed(1)}, ` +
      `max ${q(1).toFixed(1)}; ${cpu.filter((c) => c > limit).length} frames with over ${limit} ms on a processor`);
    lines.push(`  the ${slow.length} frames over ${limit} ms: main thread ${slow.reduce((s, t) => s + t.cpu, 0).toFixed(0)} ms on a processor, ` +
      `${slow.reduce((s, t) => s + t.waiting, 0).toFixed(0)} ms waiting for one, in all`);
  }
  const top = [...frames].map((f, i) => ({ ...f, i })).sort((a, b) => b.gap - a.gap).slice(0, worst);
  for (const f of top) {
    lines.push(`  frame ${f.i} at ${(f.start / 1000).toFixed(2)} s: stall ${f.gap.toFixed(0)} ms;${within(f.i)} ${f.loads} pictures loaded; ` +
      `this frame ${text(f)}; the frame before ${f.i > 0 ? text(frames[f.i - 1]) : "none"}`);
  }
  return lines;
}
