// A small photo collection for the review screens, made with ImageMagick and
// exiftool: distinct textured photos with dates, exact copies in a backup
// folder, a reduced copy, blurred shots, and enough other photos that the
// blurred ones fall below the collection's 5th percentile of sharpness (with
// 20 photos or fewer that percentile is the least sharp photo itself, and a
// photo is judged blurry only below it).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

function convert(...args) {
  execFileSync("convert", args.map(String));
}

// A textured picture: the difference hash and the sharpness measures need detail.
function photo(file, seed, size = "900x600", noise = 0.6) {
  convert("-seed", seed, "-size", size, "plasma:fractal", "-attenuate", noise, "+noise", "Gaussian", "-quality", "90", file);
}

function date(file, when) {
  execFileSync("exiftool", ["-q", "-overwrite_original", `-DateTimeOriginal=${when}`, file]);
}

/**
 * Writes the collection into `folder` and returns what it holds:
 * { photos: [...names], copies: [[original, copy]], blurred: [...names] }.
 */
export function makeReviewFolder(folder, { blurred = 3, others = 85 } = {}) {
  fs.mkdirSync(path.join(folder, "backup"), { recursive: true });
  const names = [];
  for (let i = 0; i < 8; ++i) {
    const name = `IMG_${1001 + i}.jpg`;
    const file = path.join(folder, name);
    photo(file, 100 + i * 7, i % 3 === 2 ? "600x900" : "900x600");
    date(file, `2024:0${1 + (i % 4)}:1${i} 10:${10 + i}:00`);
    names.push(name);
  }
  const copies = [
    ["IMG_1001.jpg", "backup/IMG_1001.jpg"],
    ["IMG_1004.jpg", "backup/IMG_1004.jpg"],
  ];
  for (const [from, to] of copies) fs.copyFileSync(path.join(folder, from), path.join(folder, to));
  convert(path.join(folder, "IMG_1006.jpg"), "-resize", "60%", "-quality", "88", path.join(folder, "IMG_1006 small.jpg"));
  names.push("IMG_1006 small.jpg");
  const blurry = [];
  for (let i = 0; i < blurred; ++i) {
    const name = `blurred_${i + 1}.jpg`;
    const file = path.join(folder, name);
    photo(file, 500 + i, "900x600");
    convert(file, "-blur", "0x14", file);
    date(file, `2024:05:0${i + 1} 12:00:00`);
    blurry.push(name);
  }
  fs.mkdirSync(path.join(folder, "more"));
  for (let i = 0; i < others; ++i) {
    const name = `more/DSC_${2001 + i}.jpg`;
    photo(path.join(folder, name), 900 + i, i % 2 ? "360x240" : "240x360", 1.5);
    names.push(name);
  }
  return { photos: names, copies, blurred: blurry };
}
