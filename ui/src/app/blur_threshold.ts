// The collection's sharpness threshold: the 5th percentile of the blur
// scores, taken by the lower index. It is set once per scan or import and
// not moved by later regroups, so the Overview's "blurry" count stays put
// while the user narrows or trashes.

export function compute_blur_threshold(scores: readonly number[]): number {
  if (scores.length === 0) return 0;
  // A numeric sort: the default sort compares texts and puts 10 before 9.
  const sorted = [...scores].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) * 0.05)];
}

/** The blur scores of the photos that have one. */
export function blur_scores(photos: ReadonlyArray<{ blur: number | null }>): number[] {
  const scores: number[] = [];
  for (const photo of photos) if (typeof photo.blur === "number" && Number.isFinite(photo.blur)) scores.push(photo.blur);
  return scores;
}
