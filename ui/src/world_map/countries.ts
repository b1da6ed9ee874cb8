// The world map's countries, prepared once from the Natural Earth 1:110m
// outlines (TopoJSON): rings in longitude and latitude, split where they
// cross the antimeridian, with bounding boxes for quick rejection and the
// SVG path of each country in an equirectangular projection cut to 84° N
// to 58° S.
//
// A country is identified by its place in the collection, never by its "id":
// three of them (N. Cyprus, Somaliland, Kosovo) have none.

import { type bbox, feature } from "topojson-client";

// The decoded atlas as topojson-client reads it, taken from the client's own
// signature so the page names one package for the format.
export type Topology = Parameters<typeof bbox>[0];

export type Point = [number, number];
export type Ring = Point[];

export interface CountryShape {
  /** Its place in the collection: the country's identity. */
  index: number;
  name: string;
  rings: Ring[];
  /** Least and greatest longitude and latitude over all its points. */
  box: { west: number; east: number; south: number; north: number };
  path: string;
  /**
   * The edges of all its rings by one-degree band of latitude (xi, yi, xj, yj
   * in a row): a horizontal line at latitude y can only cross edges of the
   * band floor(y), so the even-odd test reads those alone.
   */
  bands: Map<number, number[]>;
}

/** Pixels per degree of the map drawing. */
const SCALE = 1000 / 360;
const NORTH = 84;
const SOUTH = -58;
export const MAP_WIDTH = 1000;
export const MAP_HEIGHT = (NORTH - SOUTH) * SCALE;
export const MAP_VIEW_BOX = `0 0 ${MAP_WIDTH} ${MAP_HEIGHT.toFixed(1)}`;

/** Where a longitude jumps by more than half the globe, the ring has crossed the antimeridian. */
function jumps(a: Point, b: Point): boolean {
  return Math.abs(b[0] - a[0]) > 180;
}

/**
 * Cuts a ring that crosses the antimeridian into the pieces on either side.
 * The pieces are left open; the even-odd test and the SVG path close them.
 * A ring that does not cross stays as it is, closing point included.
 */
export function split_at_antimeridian(ring: Ring): Ring[] {
  const closed = ring.length > 2 && ring[0][0] === ring[ring.length - 1][0] && ring[0][1] === ring[ring.length - 1][1];
  const points = closed ? ring.slice(0, -1) : ring;
  const n = points.length;
  const first = points.findIndex((point, i) => jumps(points[(i - 1 + n) % n], point));
  if (first < 0) return [ring];
  const rotated = [...points.slice(first), ...points.slice(0, first)];
  const pieces: Ring[] = [];
  let piece: Ring = [];
  rotated.forEach((point, i) => {
    if (i > 0 && jumps(rotated[i - 1], point)) {
      pieces.push(piece);
      piece = [];
    }
    piece.push(point);
  });
  pieces.push(piece);
  return pieces.filter((p) => p.length >= 3);
}

function project(point: Point): string {
  const x = (point[0] + 180) * SCALE;
  const y = (NORTH - point[1]) * SCALE;
  return x.toFixed(1) + "," + y.toFixed(1);
}

export function ring_path(rings: readonly Ring[]): string {
  let path = "";
  for (const ring of rings) {
    path += "M" + project(ring[0]);
    for (let i = 1; i < ring.length; i++) path += "L" + project(ring[i]);
    path += "Z";
  }
  return path;
}

/** A country's shape from its rings: bounding box, path and edge bands. */
export function make_shape(index: number, name: string, rings: Ring[]): CountryShape {
  const box = { west: Infinity, east: -Infinity, south: Infinity, north: -Infinity };
  const bands = new Map<number, number[]>();
  for (const ring of rings) {
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const [xi, yi] = ring[i];
      const [xj, yj] = ring[j];
      box.west = Math.min(box.west, xi);
      box.east = Math.max(box.east, xi);
      box.south = Math.min(box.south, yi);
      box.north = Math.max(box.north, yi);
      // An edge is crossed at latitudes from its lower end up to below its
      // upper end; a flat edge never is.
      if (yi === yj) continue;
      for (let band = Math.floor(Math.min(yi, yj)); band <= Math.floor(Math.max(yi, yj)); band++) {
        let edges = bands.get(band);
        if (!edges) bands.set(band, (edges = []));
        edges.push(xi, yi, xj, yj);
      }
    }
  }
  return { index, name, rings, box, path: ring_path(rings), bands };
}

type Geometry =
  | { type: "Polygon"; coordinates: Ring[] }
  | { type: "MultiPolygon"; coordinates: Ring[][] }
  | { type: string; coordinates?: unknown };

/** Every country of the topology's "countries" collection, in collection order. */
export function prepare_countries(topology: Topology): CountryShape[] {
  const collection = feature(topology, topology.objects.countries) as unknown as {
    features: { properties: { name?: string } | null; geometry: Geometry | null }[];
  };
  return collection.features.map((country, index) => {
    const geometry = country.geometry;
    const polygons =
      geometry?.type === "Polygon"
        ? [geometry.coordinates as Ring[]]
        : geometry?.type === "MultiPolygon"
          ? (geometry.coordinates as Ring[][])
          : [];
    // Outer rings and holes alike: the even-odd rule sorts them out.
    const rings = polygons.flat().flatMap(split_at_antimeridian);
    return make_shape(index, country.properties?.name ?? "", rings);
  });
}

/**
 * Whether a point (longitude x, latitude y) lies inside a country, by the
 * even-odd rule over every edge of all its rings: each edge from point j to
 * point i that the horizontal line at y crosses to the right of x flips the
 * answer. Only the edges of y's band can be crossed.
 */
export function country_contains(country: CountryShape, x: number, y: number): boolean {
  const { box } = country;
  if (x < box.west || x > box.east || y < box.south || y > box.north) return false;
  const edges = country.bands.get(Math.floor(y));
  if (!edges) return false;
  let inside = false;
  for (let k = 0; k < edges.length; k += 4) {
    const xi = edges[k];
    const yi = edges[k + 1];
    const xj = edges[k + 2];
    const yj = edges[k + 3];
    if (yi > y !== yj > y && x < xi + ((xj - xi) * (y - yi)) / (yj - yi)) inside = !inside;
  }
  return inside;
}

const CELL = 10;

/**
 * The countries whose boxes reach into each 10° cell of the globe, in
 * collection order, so that a point is tested only against those.
 */
function cell_index(countries: readonly CountryShape[]): CountryShape[][] {
  const cells: CountryShape[][] = Array.from({ length: (360 / CELL) * (180 / CELL) }, () => []);
  for (const country of countries) {
    const { west, east, south, north } = country.box;
    if (!(west <= east && south <= north)) continue;
    for (let cx = cell_x(west); cx <= cell_x(east); cx++)
      for (let cy = cell_y(south); cy <= cell_y(north); cy++) cells[cy * (360 / CELL) + cx].push(country);
  }
  return cells;
}

function cell_x(lon: number): number {
  return Math.min(360 / CELL - 1, Math.max(0, Math.floor((lon + 180) / CELL)));
}

function cell_y(lat: number): number {
  return Math.min(180 / CELL - 1, Math.max(0, Math.floor((lat + 90) / CELL)));
}

const cells_of = new WeakMap<readonly CountryShape[], CountryShape[][]>();

export interface Located {
  lat?: number | null;
  lon?: number | null;
}

export function is_located(photo: Located): boolean {
  return Number.isFinite(photo.lat) && Number.isFinite(photo.lon);
}

/**
 * The countries that located photos were taken in (by collection place) and
 * the number of located photos. Each photo marks the first country in
 * collection order that holds its point; one at sea marks none.
 */
export function mark_countries(
  countries: readonly CountryShape[],
  photos: readonly Located[],
): { visited: Set<number>; located: number } {
  let cells = cells_of.get(countries);
  if (!cells) cells_of.set(countries, (cells = cell_index(countries)));
  const visited = new Set<number>();
  // Copies of a photo share its position: each point is looked up once.
  // Keyed by the numbers themselves: writing 20,000 positions out as text
  // would cost more than looking them up.
  const seen = new Map<number, Map<number, number>>();
  let located = 0;
  for (const photo of photos) {
    if (!is_located(photo)) continue;
    located += 1;
    const x = photo.lon as number;
    const y = photo.lat as number;
    let column = seen.get(x);
    if (!column) seen.set(x, (column = new Map()));
    let found = column.get(y);
    if (found === undefined) {
      const country = cells[cell_y(y) * (360 / CELL) + cell_x(x)].find((shape) => country_contains(shape, x, y));
      found = country ? country.index : -1;
      column.set(y, found);
    }
    if (found >= 0) visited.add(found);
  }
  return { visited, located };
}
