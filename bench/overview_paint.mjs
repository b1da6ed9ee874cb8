// The Overview tab with a large located collection, measured in the real window.
//
//   VALLIX_BINARY=build/src/shell/vallix node bench/overview_paint.mjs [photos] [countries]
//
// Puts a reply of `photos` (default 20,000) photos into the results frame,
// every one with a GPS position inside one of `countries` (default 60)
// countries, then opens the Overview tab and prints: the time until the tab
// with its map is painted, the first time (the map's module fetched and its
// countries prepared) and again (module kept), and the longest main-thread
// stall meanwhile (from frame times, and from long-task entries where the
// web view reports them). Target: painted within 300 ms of being opened.
import { createRequire } from "node:module";
import path from "node:path";
import { launchApp } from "../tests/e2e/harness.mjs";

const photos = Number(process.argv[2] ?? 20000);
const wanted = Number(process.argv[3] ?? 60);

// Points well inside countries, found in Node from the same outlines the page
// draws: for the largest countries that do not cross the antimeridian, the
// grid point of their box that lies deepest inside (farthest from the box's
// edges among those inside).
function country_points(count) {
  const ui = path.join(path.dirname(new URL(import.meta.url).pathname), "..", "ui");
  const require = createRequire(path.join(ui, "package.json"));
  const { feature } = require("topojson-client");
  const atlas = require("world-atlas/countries-110m.json");
  const inside = (rings, x, y) => {
    let hit = false;
    for (const ring of rings)
      for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
        const [xi, yi] = ring[i];
        const [xj, yj] = ring[j];
        if (yi > y !== yj > y && x < xi + ((xj - xi) * (y - yi)) / (yj - yi)) hit = !hit;
      }
    return hit;
  };
  const shapes = feature(atlas, atlas.objects.countries).features.map((country) => {
    const g = country.geometry;
    const rings = g.type === "Polygon" ? g.coordinates : g.coordinates.flat();
    const points = rings.flat();
    const xs = points.map((p) => p[0]);
    const ys = points.map((p) => p[1]);
    return { name: country.properties.name, rings, west: Math.min(...xs), east: Math.max(...xs), south: Math.min(...ys), north: Math.max(...ys) };
  });
  const chosen = [];
  for (const s of shapes
    .filter((s) => s.east - s.west < 180 && s.name !== "Antarctica")
    .sort((a, b) => (b.east - b.west) * (b.north - b.south) - (a.east - a.west) * (a.north - a.south))) {
    let best = null;
    for (let i = 1; i < 20; i++)
      for (let k = 1; k < 20; k++) {
        const x = s.west + ((s.east - s.west) * i) / 20;
        const y = s.south + ((s.north - s.south) * k) / 20;
        const depth = Math.min(i, 20 - i, k, 20 - k);
        if (inside(s.rings, x, y) && (!best || depth > best.depth)) best = { x, y, depth };
      }
    if (best) chosen.push({ name: s.name, lon: best.x, lat: best.y });
    if (chosen.length === count) break;
  }
  return chosen;
}

const places = country_points(wanted);
const app = await launchApp();
try {
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  const figures = await app.executeAsync(
    `const [places, count] = args;
     const { store } = window.__vallixShell;
     const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
     // The time of the frame that paints what the test finds: the first
     // animation frame after it is in the page (a frame's paint follows its
     // animation-frame callbacks).
     const painted = async (test) => { while (!test()) await frame(); return frame(); };

     // A reply as the core sends it: formats, cameras, years, groups of three.
     const formats = ["JPG", "HEIC", "PNG", "CR2", "DNG", "TIFF", "WEBP"];
     const cameras = ["X-T5", "ILCE-7M4", "Pixel 8", "iPhone 15", "EOS R6", "Z 6II", "GR III", null];
     let seed = 7;
     const random = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 4294967296);
     const photos = [];
     for (let i = 0; i < count; i++) {
       const place = places[i % places.length];
       const name = "IMG_" + String(i).padStart(5, "0") + ".jpg";
       photos.push({
         path: "/bench/" + name, name, size: 2000000 + i, width: 4000, height: 3000,
         taken: 1262304000 + Math.floor(random() * 500000000), blur: random() * 100,
         preview: "/bench/" + name, thumb: null, lat: place.lat + (random() - 0.5) * 0.02,
         lon: place.lon + (random() - 0.5) * 0.02, format: formats[i % formats.length],
         device: cameras[i % cameras.length], colour: { hue: random() * 360, coverage: random() },
       });
     }
     const groups = [];
     for (let i = 0; i + 2 < count / 4; i += 3) groups.push({ indices: [i, i + 1, i + 2], suggested: 0, kind: "similar", similarity: 90, reason: "sharp" });
     const result = { photos, groups, reclaimable_bytes: 123456789, total_files: count };
     // The frame regroups when it shows the results: the core answers with this reply.
     const t = window.__vallixTransport;
     const real = t.get_core();
     t.set_core({
       call: (cmd, a) => (cmd === "regroup" ? Promise.resolve(result) : real.call(cmd, a)),
       subscribe: (e, h) => real.subscribe(e, h),
     });
     store.set({ result, view: "results", tab: "days", blur_threshold: 5 });
     await painted(() => document.querySelector(".gallery"));
     await new Promise((resolve) => setTimeout(resolve, 500));

     const open = async () => {
       let longest = 0;
       let longTask = null;
       let observer = null;
       try {
         observer = new PerformanceObserver((list) => {
           for (const entry of list.getEntries()) longTask = Math.max(longTask ?? 0, entry.duration);
         });
         observer.observe({ type: "longtask", buffered: false });
       } catch {}
       let watching = true;
       let last = await frame();
       const watch = (now) => { longest = Math.max(longest, now - last); last = now; if (watching) requestAnimationFrame(watch); };
       requestAnimationFrame(watch);
       const start = performance.now();
       store.set({ tab: "stats" });
       const figuresAt = await painted(() => document.querySelector(".overview .figure-value"));
       const mapAt = await painted(() => document.querySelector(".world-map path.visited"));
       watching = false;
       observer?.disconnect();
       const caption = document.querySelector(".world-map figcaption").textContent;
       store.set({ tab: "days" });
       await painted(() => document.querySelector(".gallery"));
       return { figures: figuresAt - start, map: mapAt - start, longest, longTask, caption };
     };
     const first = await open();
     const again = await open();
     return { first, again };`,
    [places, photos],
  );
  const line = (label, f) =>
    console.log(
      `${label}: figures painted ${f.figures.toFixed(1)} ms, map painted ${f.map.toFixed(1)} ms (target 300); ` +
        `longest frame ${f.longest.toFixed(1)} ms` +
        (f.longTask === null ? " (no long-task entries in this web view)" : `, longest task ${f.longTask.toFixed(1)} ms`),
    );
  console.log(`photos: ${photos}, countries with photos: ${places.length}; caption: ${figures.first.caption}`);
  line("first opening (map module fetched and prepared)", figures.first);
  line("second opening", figures.again);
} finally {
  await app.quit();
}
