// The gallery and the overview in the real window with the real core: photos
// tagged by exiftool with dates and GPS positions, the countries they were
// taken in on the world map, a day selected to narrow the Duplicates tab, a
// day's grid in time order with picks for comparing, and the pictures
// folder's photos of the same days counted in, except those under the
// scanned folder.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { makePhotos } from "./gallery_fixtures.mjs";
import { useApp } from "./harness.mjs";

const { test } = useApp();

const text = (app, selector) => app.execute(`return document.querySelector(arguments[0]).textContent;`, [selector]);
const texts = (app, selector) =>
  app.execute(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);`, [selector]);
const groupNames = (app) =>
  app.execute(`return [...document.querySelectorAll(".group-card")].map((card) =>
    [...card.querySelectorAll(".member .name")].map((n) => n.textContent).sort());`);

let trip;

test("the overview counts the countries the photos were taken in and marks them", async (app) => {
  // The pictures folder is the files folder, which holds the scanned folder.
  fs.mkdirSync(path.join(app.dirs.config), { recursive: true });
  fs.writeFileSync(path.join(app.dirs.config, "user-dirs.dirs"), `XDG_PICTURES_DIR="${app.dirs.files}"\n`);
  trip = path.join(app.dirs.files, "trip");
  const [paris, , tokyo] = makePhotos(trip, [
    { name: "paris.jpg", colour: "#d33", taken: "2024:05:01 10:00:00", place: "paris" },
    { name: "lyon.jpg", colour: "#3a4", taken: "2024:05:01 12:00:00", place: "lyon" },
    { name: "tokyo.jpg", colour: "#36c", taken: "2024:05:03 09:00:00", place: "tokyo" },
    { name: "at sea.jpg", colour: "#e83", taken: "2024:05:03 11:00:00", place: [30, -40] },
    { name: "nowhere.jpg", colour: "#c3b", taken: "2024:05:03 12:00:00" },
  ]);
  // An exact copy on each day, for the Duplicates tab.
  fs.copyFileSync(paris, path.join(trip, "paris copy.jpg"));
  fs.copyFileSync(tokyo, path.join(trip, "tokyo copy.jpg"));
  // Another photo of 3 May in the pictures folder, outside the scanned folder.
  makePhotos(app.dirs.files, [{ name: "extra.jpg", colour: "#2bb", taken: "2024:05:03 18:00:00" }]);
  // The page asks for the pictures folder once, when it starts.
  await app.restart();

  await app.waitFor("document.querySelector('.home-choose')");
  await app.queueDialogAnswer([trip]);
  await app.click(".home-choose");
  await app.waitFor("document.querySelector('#tab-stats')");
  await app.click("#tab-stats");
  await app.waitFor("document.querySelector('.world-map figcaption')");

  // Paris and its copy, Lyon, Tokyo and its copy in two countries; the one
  // in the middle of the Atlantic is located but in none.
  assert.equal(await text(app, ".world-map figcaption"), "2 countries · 6 located photos");
  const visited = await app.execute(`return [...document.querySelectorAll(".world-map path.visited")].map((p) => p.textContent);`);
  assert.deepEqual(visited.sort(), ["France", "Japan"]);
  assert.equal(await app.execute(`return document.querySelector(".world-map svg").getAttribute("viewBox");`), "0 0 1000 394.4");
  const figures = await texts(app, ".key-figure .figure-value");
  assert.deepEqual([figures[0], figures[2]], ["7", "2"]);
});

test("selecting a day narrows the Duplicates tab to it", async (app) => {
  await app.click("#tab-duplicates");
  await app.waitFor("document.querySelectorAll('.group-card').length === 2");
  await app.click("#tab-days");
  await app.waitFor("document.querySelectorAll('.day-card').length === 2");
  assert.deepEqual(await texts(app, ".day-card .card-label"), ["Wednesday, May 1, 2024", "Friday, May 3, 2024"]);
  await app.click(".day-card:nth-child(1) .day-check");
  await app.waitFor("document.querySelector('.gallery-hint').textContent === '1 day selected'");
  assert.equal(await app.execute(`return document.querySelector(".day-card").classList.contains("selected-day");`), true);

  await app.click("#tab-duplicates");
  await app.waitFor("document.querySelectorAll('.group-card').length === 1");
  assert.deepEqual(await groupNames(app), [["paris copy.jpg", "paris.jpg"]]);
  assert.match(await text(app, ".narrowed-notice"), /Narrowed to 1 day/);

  await app.click(".narrowed-notice .btn");
  await app.waitFor("document.querySelectorAll('.group-card').length === 2");
});

test("a day opens in its grid in time order, with picks for comparing", async (app) => {
  await app.click("#tab-days");
  await app.waitFor("document.querySelectorAll('.day-card').length === 2");
  await app.click(".day-card:nth-child(1) .card-open");
  await app.waitFor("document.querySelector('.photo-grid .masonry-cell')");
  assert.equal(await text(app, ".photo-grid .dialog-title"), "Wednesday, May 1, 2024");
  const names = await app.execute(`return [...document.querySelectorAll(".photo-grid .cell-open")].map((c) => c.title);`);
  assert.deepEqual(names.sort(), ["lyon.jpg", "paris copy.jpg", "paris.jpg"]);
  // The first photo in time heads the first column and the second the next;
  // paris and its copy share a second, so their names decide.
  const heads = () =>
    app.execute(`return [...document.querySelectorAll(".photo-grid .masonry-column")]
      .map((column) => column.querySelector(".cell-open")?.title ?? null);`);
  assert.deepEqual((await heads()).slice(0, 2), ["paris.jpg", "paris copy.jpg"]);
  await app.click(".photo-grid .grid-head .btn");
  await app.waitFor(`document.querySelector(".photo-grid .grid-head .btn").textContent.includes("Latest first")`);
  assert.deepEqual((await heads()).slice(0, 2), ["lyon.jpg", "paris copy.jpg"]);

  // Pick mode: one pick leaves Compare disabled, two enable it.
  const compare = ".photo-grid .dialog-actions .btn.primary";
  await app.click(compare);
  await app.waitFor("document.querySelectorAll('.photo-grid .pick-mark').length === 3");
  await app.click(".photo-grid .masonry-cell .pick-mark");
  assert.equal(await app.execute(`return document.querySelector(arguments[0]).disabled;`, [compare]), true);
  assert.equal(await text(app, ".pick-hint"), "Pick two or more photos (the mark in the top-left corner) to compare them side by side.");
  await app.click(".photo-grid .masonry-column:nth-child(2) .pick-mark");
  assert.equal(await text(app, ".pick-hint"), "2 photos selected");
  assert.equal(await app.execute(`return document.querySelector(arguments[0]).disabled;`, [compare]), false);
  await app.click(".photo-grid .dialog-actions .btn:not(.primary):nth-child(2)");
  await app.waitFor("document.querySelectorAll('.photo-grid .pick-mark').length === 0");
  await app.click(".photo-grid .dialog-actions .btn");
  await app.waitFor("!document.querySelector('.photo-grid')");
});

test("the pictures folder's photos of the scanned days count in, those under the scanned folder do not", async (app) => {
  const include = `[...document.querySelectorAll(".gallery-actions .btn")].find((b) => b.textContent.includes("Pictures"))`;
  await app.waitFor(include);
  await app.execute(`${include}.click();`);
  await app.waitFor(`!(${include})`);
  // Only extra.jpg: the scanned folder inside the pictures folder is left out.
  const facts = await texts(app, ".day-card .card-facts");
  assert.doesNotMatch(facts[0], /Pictures/);
  assert.match(facts[1], /^4 photos · .* · \+1 already in Pictures$/);

  await app.click(".day-card:nth-child(2) .card-open");
  await app.waitFor("document.querySelectorAll('.photo-grid .masonry-cell').length === 5");
  const names = await app.execute(`return [...document.querySelectorAll(".photo-grid .cell-open")].map((c) => c.title).sort();`);
  assert.deepEqual(names, ["at sea.jpg", "extra.jpg", "nowhere.jpg", "tokyo copy.jpg", "tokyo.jpg"]);
});

test("the day list keeps its columns after a language switch in a zoomed window", async (app) => {
  // The window at 1920 pixels zooms the page to 1.45; a switch to Chinese
  // there once left rem breakpoints scaled by the zoom (one column at 880).
  await app.setWindowRect({ width: 1920, height: 1080 });
  await app.waitFor("window.innerWidth < 1400");
  await app.executeAsync(`await window.__vallixStrings.change_language("zh");`);
  await app.setWindowRect({ width: 880, height: 600 });
  await app.waitFor("window.innerWidth === 880");
  const columns = await app.execute(
    `return getComputedStyle(document.querySelector(".day-list")).gridTemplateColumns.split(" ").length;`,
  );
  await app.executeAsync(`await window.__vallixStrings.change_language("en");`);
  await app.setWindowRect({ width: 1100, height: 760 });
  assert.equal(columns, 2);
});
