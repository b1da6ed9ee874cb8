// Showing a file in the file manager from the real window: the page's call
// reaches a stand-in FileManager1 service on the test's session bus, and the
// answer comes back once the service accepted it.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { useApp } from "./harness.mjs";

const services = path.join(import.meta.dirname, "..", "platform", "fake_desktop_services.py");
const logFolder = fs.mkdtempSync(path.join(os.tmpdir(), "vallix-reveal-"));
const log = path.join(logFolder, "calls.log");
const { test } = useApp({ services: [{ command: "/usr/bin/python3", args: [services, log, "file-manager"] }] });

test("reveal_file shows the file a link points to", async (app) => {
  const folder = path.join(app.dirs.files, "shown");
  fs.mkdirSync(folder);
  const photo = path.join(folder, "a photo.jpg");
  fs.writeFileSync(photo, "x");
  fs.symlinkSync(photo, path.join(folder, "link.jpg"));
  const reply = await app.executeAsync(
    `return await window.__vallixTransport.invoke("reveal_file", { path: args[0] });`,
    [path.join(folder, "link.jpg")],
  );
  assert.equal(reply, null);
  assert.equal(fs.readFileSync(log, "utf8"), `ShowItems file://${encodeURI(fs.realpathSync(photo))}\n`);

  const missing = await app.executeAsync(
    `try { await window.__vallixTransport.invoke("reveal_file", { path: args[0] }); return "shown"; }
     catch (error) { return String(error); }`,
    [path.join(folder, "gone.jpg")],
  );
  assert.equal(missing, "No such file or directory (os error 2)");
  fs.rmSync(logFolder, { recursive: true, force: true });
});
