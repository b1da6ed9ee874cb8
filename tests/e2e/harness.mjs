// End-to-end harness: drives the real Vallix window under Xvfb through
// WebKitWebDriver, over plain HTTP (the W3C WebDriver protocol).
//
// Each test file gets its own display, session bus, driver and isolated
// HOME / XDG folders:
//
//   import { useApp } from "./harness.mjs";
//   const { test } = useApp();
//   test("shows the version", async (app) => {
//     assert.equal(await app.invokeOk("app_version"), "0.5.7");
//     await app.click("#some-button");
//   });
//
// The guide that a fresh home shows at the first start is closed, and the
// review prompt answered, before a test begins, unless the app is started
// with { firstStart: true }.
//
// A failing test leaves a screenshot in $VALLIX_E2E_ARTIFACTS (default: the
// system temp folder) named after the test. Set VALLIX_E2E_KEEP=1 to keep
// the isolated folders for a look afterwards.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test as nodeTest } from "node:test";

const binary = process.env.VALLIX_BINARY;
const artifacts = process.env.VALLIX_E2E_ARTIFACTS ?? os.tmpdir();

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long the harness waits for the window, the driver or a condition by
// default. The tests check what the window shows, not how soon: with a dozen
// builds on the machine a page script or a regroup can take half a minute.
export const ROOM_MS = 120000;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts a helper process and reads its first line of output on `fd`.
function spawnAndReadLine(command, args, fd, env, stdin = "ignore") {
  const stdio = [stdin, "ignore", "inherit"];
  stdio[fd] = "pipe";
  const child = spawn(command, args, { stdio, env });
  return new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`${command} did not start`)), ROOM_MS);
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`${command} exited with ${code}`)));
    child.stdio[fd].on("data", (chunk) => {
      text += chunk;
      const newline = text.indexOf("\n");
      if (newline >= 0) {
        clearTimeout(timer);
        child.removeAllListeners("exit");
        resolve({ child, line: text.slice(0, newline).trim() });
      }
    });
  });
}

function stop(child) {
  if (child && child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
}

export class WebDriverError extends Error {}

// One running application: the environment around it and a WebDriver session.
export class App {
  constructor(options = {}) {
    this.options = options;
    this.children = [];
    this.sessionId = null;
  }

  // Creates the isolated folders, the display, the bus and the driver, and opens the window.
  async start() {
    if (!binary) throw new Error("VALLIX_BINARY is not set");
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), "vallix-e2e-"));
    const dirs = {};
    for (const name of ["home", "data", "cache", "config", "runtime", "files"]) {
      dirs[name] = path.join(this.root, name);
      fs.mkdirSync(dirs[name], { mode: 0o700 });
    }
    this.dirs = dirs;
    // No animations: steadier screenshots, and the page sees reduced motion.
    fs.mkdirSync(path.join(dirs.config, "gtk-3.0"));
    fs.writeFileSync(path.join(dirs.config, "gtk-3.0", "settings.ini"), "[Settings]\ngtk-enable-animations=false\n");

    const xvfb = await spawnAndReadLine(
      "Xvfb",
      ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
      3,
      process.env,
    );
    this.children.push(xvfb.child);
    this.display = `:${xvfb.line}`;

    const bus = await spawnAndReadLine(
      "dbus-daemon",
      ["--session", "--nofork", "--nopidfile", "--print-address=1"],
      1,
      process.env,
    );
    this.children.push(bus.child);

    this.env = {
      PATH: process.env.PATH,
      LANG: process.env.LANG ?? "C.UTF-8",
      DISPLAY: this.display,
      HOME: dirs.home,
      XDG_DATA_HOME: dirs.data,
      XDG_CACHE_HOME: dirs.cache,
      XDG_CONFIG_HOME: dirs.config,
      XDG_RUNTIME_DIR: dirs.runtime,
      DBUS_SESSION_BUS_ADDRESS: bus.line,
      NO_AT_BRIDGE: "1",
      GDK_BACKEND: "x11",
      ...this.options.env,
    };

    // Desktop services the test puts on the bus before the program starts:
    // options.services is a list of {command, args}, each printing one line when ready.
    this.services = [];
    for (const service of this.options.services ?? []) {
      const started = await spawnAndReadLine(service.command, service.args ?? [], 1, this.env, "pipe");
      this.children.push(started.child);
      this.services.push(started.child);
    }

    this.port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${this.port}`], {
      env: this.env,
      stdio: ["ignore", "ignore", "inherit"],
    });
    this.children.push(driver);
    for (const end = Date.now() + ROOM_MS; ; ) {
      try {
        const status = await fetch(`http://127.0.0.1:${this.port}/status`);
        if (status.ok) break;
      } catch {}
      if (Date.now() > end) throw new Error("WebKitWebDriver did not start");
      await sleep(50);
    }
    await this.openSession();
    return this;
  }

  // The program as the driver starts it; optionally behind a wrapper script.
  browserBinary() {
    if (!this.options.wrap) return binary;
    const script = path.join(this.root, "vallix-wrapper.sh");
    fs.writeFileSync(script, `#!/bin/sh\n${this.options.wrap(binary, this.root)} "$@"\n`, { mode: 0o755 });
    return script;
  }

  async openSession() {
    const created = await this.request("POST", "/session", {
      capabilities: {
        alwaysMatch: {
          "webkitgtk:browserOptions": {
            binary: this.browserBinary(),
            args: ["--automation", ...(this.options.args ?? [])],
          },
        },
      },
    });
    this.sessionId = created.sessionId;
    await this.request("POST", this.path("/timeouts"), { script: ROOM_MS, pageLoad: ROOM_MS, implicit: 0 });
    await this.waitFor("document.readyState === 'complete' && !!window.__vallixTransport");
    // A fresh home shows the guide over everything at the first start, and
    // the first trash asks for a review. Tests of other screens begin where a
    // returning user does who has answered both, unless they ask for the
    // first start itself (options.firstStart).
    if (!this.options.firstStart) {
      await this.waitFor("!!window.__vallixShell");
      await this.execute(`document.querySelector("#guide-start")?.click();
        localStorage.setItem("vallix-review", JSON.stringify({ status: "done", cleanups: 0, asks: 1, lastAsked: 0 }));`);
    }
  }

  async closeSession() {
    if (!this.sessionId) return;
    const id = this.sessionId;
    this.sessionId = null;
    await this.request("DELETE", `/session/${id}`).catch(() => {});
  }

  // Closes the window and starts the program again with the same folders.
  async restart() {
    await this.closeSession();
    await this.openSession();
  }

  async quit() {
    await this.closeSession();
    for (const child of this.children.reverse()) stop(child);
    this.children = [];
    if (this.root && process.env.VALLIX_E2E_KEEP !== "1") fs.rmSync(this.root, { recursive: true, force: true });
  }

  path(suffix) {
    return `/session/${this.sessionId}${suffix}`;
  }

  async request(method, url, body) {
    const response = await fetch(`http://127.0.0.1:${this.port}${url}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json().catch(() => ({}));
    const value = json.value ?? json;
    if (!response.ok || (value && value.error)) {
      throw new WebDriverError(`${method} ${url}: ${value?.error ?? response.status}: ${value?.message ?? ""}`);
    }
    return value;
  }

  // Runs `script` (a function body; `arguments` holds `args`) in the page and returns its value.
  execute(script, args = []) {
    return this.request("POST", this.path("/execute/sync"), { script, args });
  }

  // Runs an async function body in the page: `async (...args) => { body }`, returning its value.
  executeAsync(body, args = []) {
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      (async (...args) => { ${body} })(...args).then(
        (value) => done({ ok: true, value }),
        (error) => done({ ok: false, error: String(error && error.stack ? error.stack : error) }));`;
    return this.request("POST", this.path("/execute/async"), { script, args }).then((result) => {
      if (!result.ok) throw new Error(`page script failed: ${result.error}`);
      return result.value;
    });
  }

  // Calls a command through the page's own transport: {ok: true, value} or {ok: false, error}.
  invoke(cmd, args = {}) {
    return this.executeAsync(
      `const [cmd, cmdArgs] = args;
       try { return { ok: true, value: await window.__vallixTransport.invoke(cmd, cmdArgs) }; }
       catch (error) { return { ok: false, error, type: typeof error }; }`,
      [cmd, args],
    );
  }

  // The command's value; throws with the command's error text when it fails.
  async invokeOk(cmd, args = {}) {
    const result = await this.invoke(cmd, args);
    if (!result.ok) throw new Error(`${cmd} failed: ${result.error}`);
    return result.value;
  }

  // Queues the answer the next native dialog gives (automation mode only).
  queueDialogAnswer(answer) {
    return this.invokeOk("shell:automation_dialog_answer", { answer });
  }

  async waitFor(expression, timeoutMs = ROOM_MS) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        if (await this.execute(`return !!(${expression});`)) return;
      } catch (error) {
        if (Date.now() > end) throw error;
      }
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await sleep(100);
    }
  }

  async find(selector) {
    const element = await this.request("POST", this.path("/element"), { using: "css selector", value: selector });
    return Object.values(element)[0];
  }

  async click(selector) {
    const id = await this.find(selector);
    await this.request("POST", this.path(`/element/${id}/click`), {});
  }

  // A click through the page itself: once the page is zoomed (the large window
  // draws the interface above 100 %), the driver's pointer misses its target.
  pageClick(selector) {
    return this.execute("document.querySelector(arguments[0]).click();", [selector]);
  }

  // Text typed into a field as the keyboard would.
  async typeInto(selector, text) {
    const id = await this.find(selector);
    await this.request("POST", this.path(`/element/${id}/value`), { text });
  }

  async text(selector) {
    const id = await this.find(selector);
    return this.request("GET", this.path(`/element/${id}/text`));
  }

  windowRect() {
    return this.request("GET", this.path("/window/rect"));
  }

  setWindowRect(rect) {
    return this.request("POST", this.path("/window/rect"), rect);
  }

  async screenshot(file) {
    const png = await this.request("GET", this.path("/screenshot"));
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(png, "base64"));
    return file;
  }
}

export async function launchApp(options = {}) {
  const app = new App(options);
  try {
    return await app.start();
  } catch (error) {
    await app.quit();
    throw error;
  }
}

// One application for the tests of a file: started before the first test,
// closed after the last. `test(name, async (app, t) => ...)` (t: the node:test
// context) saves a screenshot when the test fails.
export function useApp(options = {}) {
  let app = null;
  before(async () => {
    app = await launchApp(options);
  });
  after(async () => {
    await app?.quit();
  });
  const test = (name, body) =>
    nodeTest(name, async (t) => {
      try {
        await body(app, t);
      } catch (error) {
        const file = path.join(artifacts, `e2e-failure-${name.replace(/[^A-Za-z0-9_-]+/g, "_").slice(0, 80)}.png`);
        await app
          ?.screenshot(file)
          .then(() => console.error(`screenshot: ${file}`))
          .catch(() => {});
        throw error;
      }
    });
  return { test, app: () => app };
}
