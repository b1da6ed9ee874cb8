// The lazy list of the results tabs: the first `step` items, then `step` more
// each time the sentinel after the last one comes within 1600 pixels below
// the viewport. The watch is set up again after every growth, so a sentinel
// still within reach is seen again at once and the list keeps growing until
// it lies beyond that margin or every item is shown.

import { type ReactNode, useCallback, useEffect, useRef, useState } from "react";

export interface IncrementalList {
  shown: number;
  more: boolean;
  /** The element to place after the last shown item while more remain. */
  sentinel: ReactNode;
  /** Back to the first step (a new sort or grouping). */
  reset: () => void;
}

export function useIncrementalList(total: number, step: number, minimum = 0): IncrementalList {
  const [count, set_count] = useState(step);
  const shown = Math.min(total, Math.max(count, minimum));
  const more = shown < total;
  const element = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    const target = element.current;
    if (!more || !target || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) set_count((now) => Math.max(now, shown) + step);
      },
      { rootMargin: "0px 0px 1600px 0px" },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [more, shown, step]);

  const reset = useCallback(() => set_count(step), [step]);
  const sentinel = more ? <div ref={element} className="list-sentinel" aria-hidden="true" style={{ height: 1 }} /> : null;
  return { shown, more, sentinel, reset };
}
