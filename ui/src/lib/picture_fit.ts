// Whether a small picture already has every pixel its box can show.
//
// A card's thumbnail is upgraded to the photo's preview so that it is not
// drawn enlarged and soft. Where the thumbnail already has at least as many
// pixels as the screen gives its box, the preview would look the same and
// cost a full-size decode (a 1600 x 1200 photo holds 7.7 MB decoded) for
// every member scrolled past, so it is not loaded.

export interface Size {
  width: number;
  height: number;
}

/**
 * Whether a picture of `natural` pixels, fitted whole into a `box` of CSS
 * pixels at `scale` device pixels per CSS pixel, is drawn at most at its
 * own size. An unknown size (0) never counts as enough.
 */
export function fits_without_enlarging(natural: Size, box: Size, scale: number): boolean {
  if (natural.width <= 0 || natural.height <= 0 || box.width <= 0 || box.height <= 0) return false;
  const longest = Math.max(natural.width, natural.height);
  const drawn = Math.min(box.width / natural.width, box.height / natural.height) * scale * longest;
  // Half a device pixel of slack: layout widths are fractional.
  return drawn <= longest + 0.5;
}
