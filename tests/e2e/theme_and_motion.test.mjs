// The palettes and motion of the style sheet in the real window, on a
// desktop that prefers dark and asks for reduced motion (the harness turns
// GTK's animations off).
import assert from "node:assert/strict";
import path from "node:path";
import { useApp } from "./harness.mjs";

const portal = path.join(import.meta.dirname, "fake_settings_portal.py");
const { test } = useApp({ services: [{ command: "/usr/bin/python3", args: [portal, "1"] }] });

const token = (name) => `getComputedStyle(document.documentElement).getPropertyValue("${name}").trim()`;

test("data-theme light wins over a dark desktop; removing it turns the page dark without a reload", async (app) => {
  // The root applies the stored theme when it mounts: set the attribute after that.
  await app.waitFor("window.__vallixShell");
  await app.waitFor("matchMedia('(prefers-color-scheme: dark)').matches");
  await app.execute(`window.__same_page = true; document.documentElement.setAttribute("data-theme", "light");`);
  assert.equal(await app.execute(`return ${token("--paper")};`), "#f6f6f5");
  assert.equal(await app.execute(`return ${token("--series-1")};`), "#eb6834");
  await app.waitFor(`getComputedStyle(document.body).backgroundColor === "rgb(246, 246, 245)"`);

  await app.execute(`document.documentElement.removeAttribute("data-theme");`);
  assert.equal(await app.execute(`return ${token("--paper")};`), "#121212");
  assert.equal(await app.execute(`return ${token("--series-1")};`), "#d95926");
  await app.waitFor(`getComputedStyle(document.body).backgroundColor === "rgb(18, 18, 18)"`);
  assert.equal(await app.execute("return window.__same_page === true;"), true);
});

test("only the photo viewer is dark in the light theme; the compare view and the kept card follow the page", async (app) => {
  const look = (theme) =>
    app
      .execute(`document.documentElement.setAttribute("data-theme", arguments[0]);
        window.__looks ??= ["lightbox", "lightbox compare", "member kept"].map((name) => {
          const element = document.createElement(name.startsWith("member") ? "button" : "div");
          element.className = name;
          document.body.append(element);
          return element;
        });`, [theme])
      // The page eases from one palette to the other: read the colours once they have settled.
      .then(() => app.waitFor(`getComputedStyle(document.body).backgroundColor === "${theme === "light" ? "rgb(246, 246, 245)" : "rgb(18, 18, 18)"}"`))
      .then(() => app.waitFor("window.__looks.every((e) => e.getAnimations().length === 0)"))
      .then(() =>
        app.execute(`const [viewer, compare, kept] = window.__looks.map((element) => getComputedStyle(element));
          return { viewer: viewer.backgroundColor, compare: compare.backgroundColor, compare_ink: compare.color, kept_border: kept.borderTopColor };`),
      );
  try {
    assert.deepEqual(await look("light"), {
      viewer: "rgb(19, 19, 19)",
      compare: "rgb(246, 246, 245)",
      compare_ink: "rgb(27, 27, 26)",
      kept_border: "rgb(240, 180, 41)",
    });
    assert.deepEqual(await look("dark"), {
      viewer: "rgb(19, 19, 19)",
      compare: "rgb(18, 18, 18)",
      compare_ink: "rgb(236, 236, 234)",
      kept_border: "rgb(232, 184, 75)",
    });
  } finally {
    await app.execute(`window.__looks?.forEach((element) => element.remove()); delete window.__looks;
      document.documentElement.removeAttribute("data-theme");`);
  }
});

test("a stored theme is applied from the first render", async (app) => {
  await app.execute(`localStorage.setItem("vallix-theme", "light");`);
  await app.restart();
  await app.waitFor(`document.documentElement.getAttribute("data-theme") === "light"`);
  assert.equal(await app.execute(`return ${token("--paper")};`), "#f6f6f5");
  await app.execute(`localStorage.removeItem("vallix-theme");`);
});

test("reduced motion ends animations at once, while a busy icon keeps turning slowly", async (app) => {
  const durations = await app.execute(`
    const made = ["dialog-overlay", "spinner", "progress indeterminate"].map((name) => {
      const element = document.createElement("div");
      element.className = name;
      if (name.startsWith("progress")) element.append(Object.assign(document.createElement("div"), { className: "bar" }));
      document.body.append(element);
      return element;
    });
    const [overlay, spinner, progress] = made;
    const result = {
      reduce: matchMedia("(prefers-reduced-motion: reduce)").matches,
      overlay: getComputedStyle(overlay).animationDuration,
      spinner: getComputedStyle(spinner).animationDuration,
      spinner_count: getComputedStyle(spinner).animationIterationCount,
      bar: getComputedStyle(progress.firstChild).animationIterationCount,
      body: getComputedStyle(document.body).transitionDuration,
    };
    made.forEach((element) => element.remove());
    return result;`);
  assert.equal(durations.reduce, true);
  assert.equal(parseFloat(durations.overlay), 0.00001);
  assert.equal(durations.spinner, "2.4s");
  assert.equal(durations.spinner_count, "infinite");
  assert.equal(durations.bar, "1");
  assert.ok(durations.body.split(",").every((d) => parseFloat(d) === 0.00001), durations.body);
});
