// The desktop's dark preference, read from the settings portal, reaches the
// page as prefers-color-scheme and follows it while the program runs.
import assert from "node:assert/strict";
import path from "node:path";
import { useApp } from "./harness.mjs";

const portal = path.join(import.meta.dirname, "fake_settings_portal.py");
const { test } = useApp({ services: [{ command: "/usr/bin/python3", args: [portal, "1"] }] });

const dark = "matchMedia('(prefers-color-scheme: dark)').matches";

test("a desktop that prefers dark gives the page a dark colour scheme, and switching follows", async (app) => {
  await app.waitFor(dark);
  app.services[0].stdin.write("0\n");
  await app.waitFor(`!${dark}`);
  app.services[0].stdin.write("1\n");
  await app.waitFor(dark);
});
