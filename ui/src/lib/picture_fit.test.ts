import { describe, expect, it } from "vitest";
import { fits_without_enlarging } from "./picture_fit";

describe("fits_without_enlarging", () => {
  it.each([
    // A 320 x 240 thumbnail in a card's 240 x 180 box: shown smaller than it is.
    [{ width: 320, height: 240 }, { width: 240, height: 180 }, 1, true],
    // The same box on a screen of two device pixels per CSS pixel needs 480 x 360.
    [{ width: 320, height: 240 }, { width: 240, height: 180 }, 2, false],
    // An upright thumbnail is fitted by its height.
    [{ width: 240, height: 320 }, { width: 400, height: 300 }, 1, true],
    [{ width: 240, height: 320 }, { width: 400, height: 330 }, 1, false],
    // Exactly its own size, and within half a pixel of it.
    [{ width: 320, height: 240 }, { width: 320, height: 240 }, 1, true],
    [{ width: 320, height: 240 }, { width: 320.4, height: 240.3 }, 1, true],
    // A picture that has not loaded (or failed) and a box not laid out are never enough.
    [{ width: 0, height: 0 }, { width: 240, height: 180 }, 1, false],
    [{ width: 320, height: 240 }, { width: 0, height: 0 }, 1, false],
  ])("%o in %o at scale %d: %s", (natural, box, scale, fits) => {
    expect(fits_without_enlarging(natural, box, scale)).toBe(fits);
  });
});
