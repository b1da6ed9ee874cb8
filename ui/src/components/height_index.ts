// The positions of a long list of cards of individual heights, kept so that
// one card's new height moves everything after it in O(log n) instead of
// summing the whole list again. A list of thousands of cards learns its
// cards' heights a few at a time, as they are drawn while the user scrolls;
// each of those readings must cost the page next to nothing.
//
// A Fenwick tree over each card's height plus the list's gap: the top of
// card i is the sum of the first i entries.

import type { RowPositions } from "./windowing";

export class HeightIndex {
  private readonly sums: Float64Array;
  private readonly heights: Float64Array;
  readonly gap: number;

  /** `capacity` cards, card i `height(i)` pixels tall, `gap` pixels between two cards. */
  constructor(capacity: number, height: (card: number) => number, gap: number) {
    this.gap = gap;
    this.heights = new Float64Array(capacity);
    this.sums = new Float64Array(capacity + 1);
    for (let i = 0; i < capacity; ++i) {
      this.heights[i] = height(i);
      this.sums[i + 1] += this.heights[i] + gap;
      const parent = i + 1 + ((i + 1) & -(i + 1));
      if (parent <= capacity) this.sums[parent] += this.sums[i + 1];
    }
  }

  get capacity(): number {
    return this.heights.length;
  }

  height(card: number): number {
    return this.heights[card];
  }

  /** Sets card `card`'s height; gives the change, 0 when it had that height already. */
  set(card: number, height: number): number {
    const delta = height - this.heights[card];
    if (delta === 0) return 0;
    this.heights[card] = height;
    for (let i = card + 1; i < this.sums.length; i += i & -i) this.sums[i] += delta;
    return delta;
  }

  /** Where card `card` starts: the heights and gaps of the cards before it. */
  top(card: number): number {
    let sum = 0;
    for (let i = Math.max(0, Math.min(card, this.capacity)); i > 0; i -= i & -i) sum += this.sums[i];
    return sum;
  }

  /** The number of cards (at most `count`) that end at or above `y`: the first card whose bottom edge lies below `y`. */
  row_at(y: number, count: number): number {
    // The largest k whose top(k) is at most y + gap: card k is then the
    // first whose bottom (top(k + 1) - gap) lies below y.
    let k = 0;
    let rest = y + this.gap;
    for (let step = 1 << Math.floor(Math.log2(Math.max(1, this.capacity))); step > 0; step >>= 1) {
      const next = k + step;
      if (next <= this.capacity && this.sums[next] <= rest) {
        k = next;
        rest -= this.sums[next];
      }
    }
    return Math.min(k, count);
  }

  /** The positions of the first `count` cards, as the windowing helpers read them. */
  positions(count: number): RowPositions {
    const shown = Math.max(0, Math.min(count, this.capacity));
    return {
      count: shown,
      top: (row) => this.top(Math.max(0, Math.min(row, shown))),
      row_at: (y) => this.row_at(y, shown),
      gap: this.gap,
    };
  }
}
