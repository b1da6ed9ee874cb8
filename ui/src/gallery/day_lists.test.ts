import { describe, expect, test } from "vitest";
import { day_grid_photos, merge_day_lists, sort_by_time } from "./day_lists";
import { photo } from "./test_photos";

const day = (key: string, count: number, covers: string[]) => ({ key, count, bytes: count * 10, covers });

describe("merge_day_lists", () => {
  const scan = [day("2024-05-02", 3, ["s1", "s2", "s3"]), day("2024-04-30", 5, ["a", "b", "c", "d"])];
  const library = [day("2024-05-02", 2, ["l1", "l2", "l3"]), day("2024-05-09", 1, ["x"])];

  test("keys of both lists in date order, covers shared between both days", () => {
    expect(merge_day_lists(scan, library, "asc")).toEqual([
      { key: "2024-04-30", covers: ["a", "b", "c", "d"], scan: scan[1], library_count: 0 },
      { key: "2024-05-02", covers: ["s1", "s2", "l1", "l2"], scan: scan[0], library_count: 2 },
      // Only in the pictures folder: no scan day.
      { key: "2024-05-09", covers: ["x"], scan: null, library_count: 1 },
    ]);
  });

  test("newest first reverses the list; no library days gives the scan's days", () => {
    expect(merge_day_lists(scan, library, "desc").map((e) => e.key)).toEqual(["2024-05-09", "2024-05-02", "2024-04-30"]);
    expect(merge_day_lists(scan, [], "asc").map((e) => e.library_count)).toEqual([0, 0]);
    expect(merge_day_lists([], [], "asc")).toEqual([]);
  });
});

describe("sort_by_time", () => {
  const shot = (name: string, taken: number, folder = "/p/") => photo({ name, taken, path: folder + name });

  test("same second: names with numbers read as numbers, extension left aside; desc reverses ties too", () => {
    const photos = [shot("IMG_10.jpg", 5), shot("IMG_2.jpg", 5), shot("a.jpg", 3)];
    expect(sort_by_time(photos, "asc").map((p) => p.name)).toEqual(["a.jpg", "IMG_2.jpg", "IMG_10.jpg"]);
    expect(sort_by_time(photos, "desc").map((p) => p.name)).toEqual(["IMG_10.jpg", "IMG_2.jpg", "a.jpg"]);
  });

  test("equal names fall back to the path; a leading dot is part of the name", () => {
    const photos = [shot("x.jpg", 1, "/b/"), shot("x.png", 1, "/a/"), shot(".hidden", 1)];
    expect(sort_by_time(photos, "asc").map((p) => p.path)).toEqual(["/p/.hidden", "/a/x.png", "/b/x.jpg"]);
  });

  test("does not change its input", () => {
    const photos = [shot("b.jpg", 2), shot("a.jpg", 1)];
    sort_by_time(photos, "asc");
    expect(photos.map((p) => p.name)).toEqual(["b.jpg", "a.jpg"]);
  });
});

test("day_grid_photos: the reply's photos of the local day, then the folder's that are new", () => {
  const noon = (d: number) => new Date(2024, 4, d, 12).getTime() / 1000;
  const own = [photo({ name: "a", taken: noon(1) }), photo({ name: "b", taken: noon(2) }), photo({ name: "c", taken: noon(1) })];
  const library = [photo({ name: "c", taken: noon(1) }), photo({ name: "l", taken: noon(1) })];
  expect(day_grid_photos(own, "2024-05-01", library).map((p) => p.name)).toEqual(["a", "c", "l"]);
  expect(day_grid_photos(own, "2024-05-03")).toEqual([]);
});
