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

// The web process's memory by kind, in MB, as one line of text.
export function webProcessMemoryParts(app) {
  const mb = (field) => (webProcessMemory(app, field) / 1e6).toFixed(0);
  return `resident ${mb("VmRSS")} MB: heaps ${mb("RssAnon")}, files ${mb("RssFile")}, shared ${mb("RssShmem")}`;
}

// The web process's main thread so far: milliseconds on a processor and
// milliseconds ready to run but waiting for one (the kernel's schedstat). On
// a loaded machine the second is what makes a page's stalls long: compare
// the two over a step before reading its longest stall as the page's work.
export function webMainThreadTimes(app) {
  let cpu = 0;
  let waiting = 0;
  for (const pid of webProcesses(app)) {
    try {
      const [run, wait] = fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ").map(Number);
      cpu += run / 1e6;
      waiting += wait / 1e6;
    } catch {}
  }
  return { cpu, waiting };
}

// The main thread's times between two readings, as text.
export function mainThreadText(before, after) {
  return `web main thread ${(after.cpu - before.cpu).toFixed(0)} ms on a processor, ${(after.waiting - before.waiting).toFixed(0)} ms waiting for one`;
}
