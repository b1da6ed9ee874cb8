// The heights of the Duplicates tab's cards: measured for each card when it
// is drawn, told from its member count until then. Only the cards that
// entered the document, or whose size one ResizeObserver reports changed,
// are read; never the whole list. A reading moves the positions of the
// cards after it in O(log n) and draws nothing again: the drawn cards
// already stand at their real heights, and the spacers stand for cards that
// are not drawn; only the list's floor follows, in the next frame.

import { type RefCallback, useLayoutEffect, useMemo, useState } from "react";
import type { RegroupResult } from "../lib/core_types";
import { HeightIndex } from "../components/height_index";
import { list_height } from "../components/windowing";
import { type CardMetrics, card_height, guessed_metrics, measure_card } from "./card_metrics";

/**
 * Whether two readings describe the same layout. The frame is left out: it
 * differs by a line between cards whose hints wrap differently, and each
 * drawn card's own height is kept anyway.
 */
function same_metrics(a: CardMetrics, b: CardMetrics): boolean {
  return (
    a.columns === b.columns &&
    Math.abs(a.row_extent - b.row_extent) < 0.5 &&
    Math.abs(a.grid_top - b.grid_top) < 0.5 &&
    Math.abs(a.card_gap - b.card_gap) < 0.5
  );
}

export interface CardHeights {
  metrics: CardMetrics;
  /** Card positions by place in the display order; cards read later move the ones after them. */
  index: HeightIndex;
  /** The ref of each drawn card (an element carrying `data-group`). */
  watch_card: RefCallback<HTMLElement>;
}

/** What the readings act on, as of the last drawing. */
interface Drawing {
  list: HTMLElement | null;
  index: HeightIndex;
  metrics: CardMetrics;
  place_of: Int32Array;
  sizes: Map<number, number>;
  /** The cards reached so far: the list's height is theirs. */
  shown: number;
}

export function useCardHeights(
  list: HTMLElement | null,
  order: readonly number[],
  groups: RegroupResult["groups"],
  shown: number,
): CardHeights {
  const [width, set_width] = useState(0);
  const [learned, set_learned] = useState<CardMetrics | null>(null);
  const metrics = useMemo(() => learned ?? guessed_metrics(width || 900), [learned, width]);

  // Heights read so far, by group. They hold for this reply at this column
  // count, across a new sort or a new reading of the other sizes.
  const { sizes } = useMemo(
    () => ({ groups, columns: metrics.columns, sizes: new Map<number, number>() }),
    [groups, metrics.columns],
  );
  const index = useMemo(
    () =>
      new HeightIndex(
        order.length,
        (place) => sizes.get(order[place]) ?? card_height(groups[order[place]]?.indices.length ?? 0, metrics),
        metrics.card_gap,
      ),
    [order, groups, metrics, sizes],
  );
  const place_of = useMemo(() => {
    const places = new Int32Array(groups.length).fill(-1);
    order.forEach((g, place) => {
      if (g >= 0 && g < places.length) places[g] = place;
    });
    return places;
  }, [order, groups]);

  const [reader] = useState(() => new CardReader(set_width, set_learned));
  useLayoutEffect(() => {
    reader.drawn({ list, index, metrics, place_of, sizes, shown });
  });
  useLayoutEffect(() => reader.watch_list(list), [reader, list]);
  useLayoutEffect(() => () => reader.stop(), [reader]);

  return { metrics, index, watch_card: reader.watch_card };
}

/**
 * Reads the heights of the drawn cards: a newly drawn card in the commit
 * that drew it (so a height told from a guess never reaches the screen and
 * the view is steadied before anything scrolls it), and afterwards whenever
 * the observer reports that its size changed (a kept choice changing its
 * hint, a new width). A card wholly above the viewport whose height turned
 * out other than held moved what follows it, so the window scrolls by the
 * difference to keep the view where it was. One that reaches into the
 * viewport changed where it is drawn (its rows near the viewport, its foot),
 * and moving the view for it would take the view off the member the user or
 * the keyboard cursor brought into it.
 */
class CardReader {
  private drawing: Drawing | null = null;
  private readonly observer: ResizeObserver | null;
  /** Cards put in the document since the last commit was read. */
  private fresh: HTMLElement[] = [];
  private floor_frame = 0;

  constructor(
    private readonly set_width: (width: number) => void,
    private readonly set_learned: (metrics: CardMetrics) => void,
  ) {
    this.observer =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver((entries) => this.read(entries.map((entry) => entry.target as HTMLElement)));
  }

  readonly watch_card: RefCallback<HTMLElement> = (card) => {
    if (!card) return;
    this.fresh.push(card);
    this.observer?.observe(card);
    return () => this.observer?.unobserve(card);
  };

  watch_list(list: HTMLElement | null): (() => void) | undefined {
    const observer = this.observer;
    if (!list || !observer) return;
    observer.observe(list);
    return () => observer.unobserve(list);
  }

  /** What a commit drew; reads the cards it put in the document. */
  drawn(drawing: Drawing) {
    this.drawing = drawing;
    if (!drawing.list) return;
    const cards = this.fresh;
    this.fresh = [];
    if (cards.length > 0) this.read(cards);
  }

  stop() {
    this.observer?.disconnect();
    cancelAnimationFrame(this.floor_frame);
  }

  private read(cards: readonly HTMLElement[]) {
    const drawing = this.drawing;
    if (!drawing?.list) return;
    const { list, index, metrics, place_of, sizes } = drawing;
    let fresh: CardMetrics | null = null;
    let read_metrics = false;
    let shift = 0;
    let changed = false;
    for (const card of cards) {
      if (card === list) {
        this.set_width(list.clientWidth);
        continue;
      }
      if (!card.isConnected || card.parentElement !== list) continue;
      const group = Number(card.dataset.group);
      const place = group >= 0 && group < place_of.length ? place_of[group] : -1;
      if (place < 0 || place >= index.capacity) continue;
      if (!read_metrics) {
        const now = measure_card(card, parseFloat(getComputedStyle(list).rowGap) || 0);
        if (now) {
          read_metrics = true;
          if (!same_metrics(now, metrics)) fresh = now;
        }
      }
      const box = card.getBoundingClientRect();
      if (Math.abs(box.height - index.height(place)) < 0.5) continue;
      sizes.set(group, box.height);
      const delta = index.set(place, box.height);
      changed = true;
      if (box.bottom <= 0) shift += delta;
    }
    if (shift !== 0) window.scrollBy(0, shift);
    // New sizes change every card's height and the rows drawn: the list is
    // drawn again (at once when read within a commit).
    if (fresh) this.set_learned(fresh);
    else if (changed) this.follow_floor();
  }

  /**
   * The list's floor (its least height, drawn with the list) follows the
   * heights read, in the next frame, without drawing the list again. Until
   * then it holds the height the drawing assumed: a card above the viewport
   * that turned out shorter must not shorten the page while the view is at
   * its end, or the browser would pull the view up as well as the scroll
   * above. (Written within the observer's report, the list's new size would
   * also be reported only a frame late, as a loop the browser warns about.)
   */
  private follow_floor() {
    if (this.floor_frame) return;
    this.floor_frame = requestAnimationFrame(() => {
      this.floor_frame = 0;
      const drawing = this.drawing;
      if (drawing?.list) drawing.list.style.minHeight = `${list_height(drawing.index.positions(drawing.shown))}px`;
    });
  }
}
