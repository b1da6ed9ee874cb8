// A list that draws its first items and grows as the user scrolls near its
// end. Its sentinel (an empty element placed after the last drawn item) is
// watched with a bottom margin of 1600 pixels; each sighting grows the list
// by one step. The watch is set up again after every growth, so a sentinel
// still inside the margin is seen again at once and the list keeps growing
// until the sentinel lies beyond the margin or every item is drawn.

import { createElement, type ReactElement, useCallback, useEffect, useState } from "react";

/** How many items are drawn: the counter, at least `minimum`, at most `total`. */
export function incremental_shown(total: number, count: number, minimum = 0): number {
  return Math.min(total, Math.max(count, minimum));
}

/** The counter after the sentinel was seen. */
export function incremental_grow(count: number, shown: number, step: number): number {
  return Math.max(count, shown) + step;
}

export const SENTINEL_MARGIN = "0px 0px 1600px 0px";

export interface IncrementalList {
  shown: number;
  more: boolean;
  sentinel: ReactElement | null;
  reset: () => void;
}

export function useIncrementalList(total: number, step: number, minimum = 0): IncrementalList {
  const [count, set_count] = useState(step);
  const shown = incremental_shown(total, count, minimum);
  const more = shown < total;
  const [node, set_node] = useState<HTMLDivElement | null>(null);

  useEffect(() => {
    const element = node;
    if (!more || !element || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) {
          observer.disconnect();
          set_count((current) => incremental_grow(current, shown, step));
        }
      },
      { rootMargin: SENTINEL_MARGIN },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [node, more, shown, step]);

  const reset = useCallback(() => set_count(step), [step]);
  const sentinel = more
    ? createElement("div", { ref: set_node, className: "list-sentinel", "aria-hidden": true, style: { height: 1 } })
    : null;
  return { shown, more, sentinel, reset };
}
