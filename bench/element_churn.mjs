// How much of the web process's memory stays behind when the page adds and
// removes elements, measured in the real window.
//
//   VALLIX_BINARY=build/src/shell/vallix node bench/element_churn.mjs [rounds]
//
// VALLIX_CHURN_KINDS=fresh,hidden,again,moved,updated runs only those kinds.
// A windowed list adds the cards that come near the viewport and removes
// those that leave it, so scrolling a long list creates every card it passes.
// Each round here adds 50 member tiles of the Duplicates tab's markup (its own
// classes, so the page's styles apply), lets a frame lay them out and draw
// them, and removes them again; 400 rounds by default. Beside it, for
// comparison, the same rounds with:
// - the elements never laid out (their container is display: none);
// - one set of elements kept and shown again each round (display: none, then
//   back), so their boxes are built anew but the elements are not;
// - one set kept and taken out of the document and put back each round, as
//   a list does when it moves an element it reuses;
// - one set kept and updated each round (text, title and class changed).
// It prints the web process's resident memory before and after each kind,
// and what stayed behind per 1,000 elements. Each kind runs in a window of
// its own, so what one leaves does not count against another.
import { launchApp } from "../tests/e2e/harness.mjs";
import { runInPage, webProcessMemory, webProcessMemoryParts } from "./page_steps.mjs";

const rounds = Number(process.argv[2] ?? 400);
const tiles = 50;

const tile = `<button class="member"><span class="picture contain"><img alt="p"><span role="button" tabindex="0"
  class="expand on-hover" aria-label="open" title="open">&#x2922;</span></span><span class="meta"><span class="mono name"
  title="/photos/p.jpg">p.jpg</span><span class="mono dims">1600 x 1200</span></span><span class="meta caption"><span
  class="mono">2024-05-01</span><span class="mono">1.2 MB</span></span></button>`;
const elements = (tile.match(/<[a-z]/g) ?? []).length * tiles;

const only = process.env.VALLIX_CHURN_KINDS ? new Set(process.env.VALLIX_CHURN_KINDS.split(",")) : null;
const kinds = [
  ["new elements, laid out and drawn", "fresh"],
  ["new elements, never laid out", "hidden"],
  ["the same elements, shown again", "again"],
  ["the same elements, taken out and put back", "moved"],
  ["the same elements, updated", "updated"],
];

for (const [label, kind] of kinds.filter(([, kind]) => !only || only.has(kind))) {
  const app = await launchApp();
  try {
    await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
    const before = webProcessMemory(app);
    await runInPage(
      app,
      `const [kind, rounds, html] = args;
       const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
       const make = () => { const box = document.createElement("div"); box.className = "grid-members"; box.innerHTML = html; return box; };
       const kept = make();
       if (kind !== "fresh" && kind !== "hidden") document.body.appendChild(kept);
       for (let round = 0; round < rounds; ++round) {
         if (kind === "fresh" || kind === "hidden") {
           const box = make();
           if (kind === "hidden") box.style.display = "none";
           document.body.appendChild(box);
           await frame();
           box.remove();
         } else if (kind === "moved") {
           kept.remove();
           await frame();
           document.body.appendChild(kept);
         } else if (kind === "again") {
           kept.style.display = "none";
           await frame();
           kept.style.display = "";
         } else {
           for (const name of kept.querySelectorAll(".name")) { name.textContent = "p" + round + ".jpg"; name.title = "/photos/p" + round + ".jpg"; }
           for (const member of kept.querySelectorAll(".member")) member.classList.toggle("kept");
         }
         await frame();
       }
       kept.remove();`,
      [kind, rounds, tile.repeat(tiles)],
    );
    // Let the engine's own timers (collection, cache pruning) run first.
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const after = webProcessMemory(app);
    const per = ((after - before) / 1e6 / ((elements * rounds) / 1000)).toFixed(2);
    const note = kind === "fresh" || kind === "hidden" ? `${(elements * rounds).toLocaleString("en")} elements made` : `${elements} elements, ${rounds} times`;
    console.log(`${label}: ${(before / 1e6).toFixed(0)} -> ${(after / 1e6).toFixed(0)} MB (${note}; ${per} MB per 1,000 element-rounds); ${webProcessMemoryParts(app)}`);
  } finally {
    await app.quit();
  }
}
