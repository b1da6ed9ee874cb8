// Photos for the gallery and overview: pictures made by ImageMagick in a given
// colour and shape, dated and placed on the globe by exiftool.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

// Where a photo may be taken: points well inside the 1:110m country outlines.
export const PLACES = {
  paris: [48.85, 2.35],
  lyon: [45.76, 4.84],
  tokyo: [35.68, 139.69],
  kyoto: [35.01, 135.77],
  nairobi: [-1.29, 36.82],
  denver: [39.74, -104.99],
  sao_paulo: [-23.55, -46.63],
  alice_springs: [-23.7, 133.88],
};

// One picture: a textured field in `colour` (plasma under a colour overlay),
// so the core finds a dominant colour and a difference hash.
function picture(file, { colour, width, height, seed }) {
  const args = ["-seed", String(seed), "-size", `${width}x${height}`, "plasma:fractal", "-modulate", "100,40"];
  if (colour) args.push("-fill", colour, "-colorize", "72%");
  else args.push("-colorspace", "Gray");
  execFileSync("convert", [...args, "-quality", "88", file]);
}

/**
 * Writes each photo {name, colour, width, height, taken: "YYYY:MM:DD HH:MM:SS",
 * place} under `folder` and tags them all in one exiftool run. Returns the paths.
 */
export function makePhotos(folder, photos) {
  fs.mkdirSync(folder, { recursive: true });
  const tags = [];
  const paths = photos.map((photo, i) => {
    const file = path.join(folder, photo.name);
    picture(file, { seed: i + 1, width: 640, height: 480, ...photo });
    const args = ["-overwrite_original", "-q"];
    if (photo.taken) args.push(`-DateTimeOriginal=${photo.taken}`);
    if (photo.place) {
      const [lat, lon] = Array.isArray(photo.place) ? photo.place : PLACES[photo.place];
      args.push(
        `-GPSLatitude=${Math.abs(lat)}`,
        `-GPSLatitudeRef=${lat < 0 ? "S" : "N"}`,
        `-GPSLongitude=${Math.abs(lon)}`,
        `-GPSLongitudeRef=${lon < 0 ? "W" : "E"}`,
      );
    }
    if (photo.camera) args.push(`-Model=${photo.camera}`);
    tags.push([...args, file, "-execute"].join("\n"));
    return file;
  });
  const argfile = path.join(folder, ".exiftool-args");
  fs.writeFileSync(argfile, tags.join("\n") + "\n");
  execFileSync("exiftool", ["-@", argfile]);
  fs.rmSync(argfile);
  return paths;
}

/** A varied shoot over several days, colours, shapes, cameras and countries. */
export function sampleShoot(folder) {
  const colours = ["#d33", "#e83", "#dc3", "#3a4", "#2bb", "#36c", "#83c", "#c3b", null];
  const shapes = [
    [480, 320],
    [320, 480],
    [400, 400],
    [600, 250],
    [400, 300],
  ];
  const days = ["2023:07:14", "2023:07:15", "2024:01:02", "2024:03:30", "2024:08:09", "2025:05:21"];
  const places = ["paris", "lyon", "tokyo", "kyoto", "nairobi", "denver", "sao_paulo", null];
  const cameras = ["X-T5", "ILCE-7M4", "Pixel 8", null];
  const photos = [];
  for (let i = 0; i < 42; i++) {
    const [width, height] = shapes[i % shapes.length];
    photos.push({
      name: `IMG_${String(100 + i)}.jpg`,
      colour: colours[(i * 5) % colours.length],
      width,
      height,
      taken: `${days[i % days.length]} ${String(8 + (i % 11)).padStart(2, "0")}:${String((i * 7) % 60).padStart(2, "0")}:00`,
      place: places[i % places.length],
      camera: cameras[i % cameras.length],
    });
  }
  return makePhotos(folder, photos);
}
