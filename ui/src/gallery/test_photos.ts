// Photos for the gallery's unit tests: only what a test names differs.
import type { Photo } from "../lib/core_types";

export function photo(fields: Partial<Photo> & { name?: string } = {}): Photo {
  const name = fields.name ?? "p.jpg";
  return {
    path: "/photos/" + name,
    name,
    size: 1000,
    width: 400,
    height: 300,
    taken: 0,
    blur: null,
    preview: "/photos/" + name,
    thumb: null,
    lat: null,
    lon: null,
    format: "JPG",
    device: null,
    colour: null,
    ...fields,
  };
}
