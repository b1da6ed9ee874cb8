// Long review lists in the real window: hundreds of groups, a group of
// thousands of members, thousands of bad shots, thousands of days and a day
// of thousands of photos keep only what is near the viewport in the document, and the list
// still reaches its last item, the keyboard cursor any member, and "Select
// all" every photo. The results come from a stand-in for the core's
// regroup: what is measured is the page, not the grouping.
import assert from "node:assert/strict";
import { sleep, useApp } from "./harness.mjs";

const { test } = useApp();

// A result of `groups` groups of three and one group of `large` members, every photo a bad shot.
async function showResult(app, groups, large) {
  await app.execute(
    `const [groups, large] = arguments;
     const photos = [];
     const photo = (name, taken) => ({ path: "/nowhere/" + name, name, size: 1000, width: 400, height: 300, taken, blur: 1,
       preview: "/nowhere/" + name, thumb: null, bad_shot: { blur: 0.8, closed_eyes: null, underexposed: null, overexposed: null } });
     const result = { photos, groups: [], reclaimable_bytes: 0, total_files: 0 };
     for (let g = 0; g < groups; ++g) {
       const indices = [];
       for (let m = 0; m < 3; ++m) { indices.push(photos.length); photos.push(photo("g" + g + "_" + m + ".jpg", 1e9 + g * 60)); }
       result.groups.push({ indices, suggested: 0, kind: "exact", similarity: 100, reason: null });
     }
     if (large > 0) {
       const big = [];
       for (let m = 0; m < large; ++m) { big.push(photos.length); photos.push(photo("big_" + m + ".jpg", 1)); }
       result.groups.push({ indices: big, suggested: 0, kind: "exact", similarity: 100, reason: null });
     }
     result.total_files = photos.length;
     const t = window.__vallixTransport;
     const real = t.get_core();
     t.set_core({
       call: (cmd, args) => (cmd === "regroup" ? Promise.resolve(result) : real.call(cmd, args)),
       subscribe: (event, handler) => real.subscribe(event, handler),
     });
     const { store } = window.__vallixShell;
     store.set({ result, kept: result.groups.map((g) => g.suggested), view: "results", tab: "duplicates", cursor: null });`,
    [groups, large],
  );
}

const count = (app, selector) => app.execute("return document.querySelectorAll(arguments[0]).length;", [selector]);

// Takes `scroller` (the window when null) to its end as a person pressing
// End would, again whenever the list grows under it, until it stays at its
// end with the list grown in full; gives the most cards, members and cells
// the document held on the way. The page's scroll handling runs with its
// frames, which a loaded machine under Xvfb gives out slowly: each press waits.
async function scrollToEnd(app, scroller) {
  let most = 0;
  let still = 0;
  let last = -1;
  const end = Date.now() + 240000;
  while (still < 6 && Date.now() < end) {
    const { at, items, grown } = await app.execute(
      `const box = arguments[0] ? document.querySelector(arguments[0]) : document.scrollingElement;
       box.scrollTop = box.scrollHeight;
       return { at: box.scrollTop, items: document.querySelectorAll(".group-card, .member, .badshot-cell, .day-card, .masonry-cell").length,
                grown: !document.querySelector(".list-sentinel") };`,
      [scroller],
    );
    most = Math.max(most, items);
    still = at === last && grown ? still + 1 : 0;
    last = at;
    await sleep(500);
  }
  return most;
}

// After the last press the list must settle at its end by itself: the view
// stays at the bottom (the list's drawing never pulls it back) and the last
// item is drawn there.
async function settlesAtEnd(app, scroller, lastItem) {
  await app.waitFor(
    `(() => {
      const box = ${JSON.stringify(scroller)} ? document.querySelector(${JSON.stringify(scroller)}) : document.scrollingElement;
      return box.scrollTop + box.clientHeight >= box.scrollHeight - 2 && (${lastItem});
    })()`,
    60000,
  );
}

test("600 groups and a group of 2,000: the document holds what is near the viewport, the cursor reaches any member", async (app) => {
  await showResult(app, 600, 2000);
  await app.waitFor("document.querySelector('.group-card')");
  // The groups are ordered oldest first: the large group (taken at 1 s) comes first.
  assert.match(await app.execute("return document.querySelector('.group-card .group-label').textContent;"), /^Group 1 of 601 /i);
  assert.ok((await count(app, ".member")) < 400, "members in the document at the top");

  const most = await scrollToEnd(app, null);
  assert.ok(most < 600, `at most ${most} cards and members in the document on the way`);
  await settlesAtEnd(app, null, "[...document.querySelectorAll('.group-label')].some((l) => /^Group 601 of 601 /i.test(l.textContent))");
  assert.ok((await count(app, ".group-card")) < 60);

  // The cursor on a far member of the large group: drawn and brought into view, below the top bar.
  await app.execute("window.__vallixShell.store.set({ cursor: { group: 600, pos: 1990 } });");
  await app.waitFor(`(() => {
    const node = document.querySelector("[data-cursor]");
    if (!node) return false;
    const box = node.getBoundingClientRect();
    const bar = document.querySelector(".top-bar").getBoundingClientRect();
    return box.top >= bar.bottom && box.bottom <= window.innerHeight && node.querySelector(".name").textContent === "big_1990.jpg";
  })()`);
  // And the keys walk on from there: down to the next group, which is drawn at its place.
  await app.execute("document.activeElement.blur(); document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true }));");
  await app.waitFor("document.querySelector('[data-cursor]')?.closest('.group-card')?.querySelector('.group-label').textContent.toLowerCase().startsWith('group 2 of')", 60000);
});

test("3,000 bad shots: the grid holds the rows near the viewport, and Select all takes every photo", async (app) => {
  await showResult(app, 1000, 0);
  await app.pageClick("#tab-badshot");
  await app.waitFor("document.querySelector('.badshot-cell')");
  assert.ok((await count(app, ".badshot-cell")) < 200);
  const most = await scrollToEnd(app, null);
  assert.ok(most < 400, `at most ${most} cells in the document on the way`);
  await settlesAtEnd(app, null, "[...document.querySelectorAll('.badshot-cell img')].some((i) => i.alt === 'g999_2.jpg')");
  await app.pageClick(".badshot-actions .btn");
  await app.waitFor("/^Move 3,?000 photos to trash$/.test(document.querySelector('.badshot-actions .danger').textContent)");
});

test("a day of 3,000 photos: the grid dialog holds the cells near its visible part and reaches the last", async (app) => {
  await app.execute(
    `const { store } = window.__vallixShell;
     const photos = store.get().result.photos.slice(0, 3000);
     store.set({ tab: "days", day_grid: { title: "A long day", photos } });`,
  );
  await app.waitFor("document.querySelector('.photo-grid .masonry-cell')");
  assert.ok((await count(app, ".photo-grid .masonry-cell")) < 300);
  const most = await scrollToEnd(app, ".photo-grid .dialog-body");
  assert.ok(most < 600, `at most ${most} cells in the document on the way`);
  await settlesAtEnd(app, ".photo-grid .dialog-body", "[...document.querySelectorAll('.photo-grid .cell-open')].some((c) => c.title === 'g999_2.jpg')");
});

test("2,000 days: the Gallery holds the cards near the viewport and reaches the last day in date order", async (app) => {
  // Days of 2010 on, one a day; the scan's photos are left as they are (none of these days has any).
  await app.execute(
    `const days = [];
     for (let d = 0; d < 2000; ++d) {
       const key = new Date(Date.UTC(2010, 0, 1 + d)).toISOString().slice(0, 10);
       days.push({ key, count: d + 1, bytes: 1000, covers: [] });
     }
     window.__vallixShell.store.set({ day_grid: null, day_list: days, library_days: [], selected_days: [], tab: "days" });
     window.scrollTo(0, 0);`,
  );
  await app.waitFor("document.querySelector('.day-card')");
  assert.ok((await count(app, ".day-card")) < 100);
  const most = await scrollToEnd(app, null);
  assert.ok(most < 300, `at most ${most} day cards in the document on the way`);
  // The last day (2015-06-22) at the bottom, after the cards before it.
  await settlesAtEnd(app, null, "[...document.querySelectorAll('.day-card .card-facts .mono')].some((n) => n.textContent === '2,000')");
  const counts = await app.execute(
    "return [...document.querySelectorAll('.day-card .card-facts .mono:first-child')].map((n) => Number(n.textContent.replace(/,/g, '')));",
  );
  assert.equal(counts[counts.length - 1], 2000);
  assert.deepEqual(counts, counts.map((_, i) => counts[0] + i), "the drawn cards follow one another in date order");
});
