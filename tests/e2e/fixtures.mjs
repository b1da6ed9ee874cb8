// Small files for end-to-end tests, made on the spot.
import { execFileSync } from "node:child_process";
import zlib from "node:zlib";

// A textured picture (the difference hash needs texture), made by ImageMagick.
export function plasma(file, seed, size) {
  execFileSync("convert", ["-seed", String(seed), "-size", size, "plasma:fractal", file]);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An 8-bit PNG from its filtered rows (each row a 0 filter byte, then the
// pixels); colour type 0 is grey, 2 is RGB.
export function pngFromRows(width, height, colourType, rows) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = colourType;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// A 96x72 grey picture of random 8-pixel blocks: distinct per seed, with enough texture for the hashes.
export function texturedPng(seed) {
  const width = 96;
  const height = 72;
  let state = seed * 2654435761 + 1;
  const random = () => ((state = (state * 1103515245 + 12345) >>> 0) >>> 16) & 0xff;
  const blocks = Array.from({ length: (width / 8) * (height / 8) }, random);
  const rows = Buffer.alloc((width + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) rows[y * (width + 1) + 1 + x] = blocks[(y >> 3) * (width / 8) + (x >> 3)];
  }
  return pngFromRows(width, height, 0, rows);
}

// A PNG of `width` x `height` pixels in one RGB colour.
export function solidPng(width, height, [r, g, b] = [200, 40, 40]) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) rows.set([r, g, b], y * (width * 3 + 1) + 1 + x * 3);
  }
  return pngFromRows(width, height, 2, rows);
}

// The 8-bit RGB bytes of a picture, row by row, read by ImageMagick after
// the operations in `operations` (a crop, say).
function rgbBytes(file, operations = []) {
  return execFileSync("convert", [file, ...operations, "-depth", "8", "rgb:-"], { maxBuffer: 1 << 28 });
}

// The 8-bit RGB bytes of every pixel of a picture, row by row.
export function rgbPixels(file) {
  return rgbBytes(file);
}

// The 8-bit RGB bytes of one pixel of a picture; the coordinates are rounded
// to whole pixels.
export function pixelAt(file, x, y) {
  const raw = rgbBytes(file, ["-crop", `1x1+${Math.round(x)}+${Math.round(y)}`]);
  return [raw[0], raw[1], raw[2]];
}

// Loads `path` into an <img> through the page's local-file address and
// reports {loaded, width, ms}.
export async function loadImage(app, path) {
  return app.executeAsync(
    `const [path] = args;
     const img = document.createElement("img");
     const start = performance.now();
     const result = await new Promise((resolve) => {
       img.onload = () => resolve({ loaded: true, width: img.naturalWidth });
       img.onerror = () => resolve({ loaded: false });
       img.src = window.__vallixTransport.file_src(path);
       document.body.appendChild(img);
     });
     img.remove();
     return { ...result, ms: performance.now() - start };`,
    [path],
  );
}
