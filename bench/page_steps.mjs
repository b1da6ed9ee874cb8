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

// Resident memory of the processes below `pid` whose command name starts with `name`.
export function residentOf(pid, name) {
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

// The resident memory of the app's web process (below the WebDriver that started the window).
export function webProcessMemory(app) {
  const driver = app.children.find((child) => child.spawnfile === "WebKitWebDriver");
  return driver ? residentOf(driver.pid, "WebKitWebProces") : 0;
}
