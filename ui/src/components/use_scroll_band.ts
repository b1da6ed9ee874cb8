// The band of a long list that is to be drawn, in pixels from the list's
// top: the viewport and one viewport height either side. One scroll
// listener per list, throttled to one reading per animation frame; the band
// moves (and the list draws again) only when the viewport nears its edge,
// so scrolling costs the page no work per card and nothing on most frames.

import { useEffect, useState } from "react";
import { type Band, next_band } from "./windowing";

/** The least overscan, for small windows. */
const MIN_OVERSCAN = 600;

/**
 * The band of `list` to draw, null until the list is on the page.
 * `scroller` is the element that scrolls the list (a dialog's body);
 * without one the window scrolls it.
 */
export function useScrollBand(list: HTMLElement | null, scroller?: HTMLElement | null): Band | null {
  const [band, set_band] = useState<Band | null>(null);

  useEffect(() => {
    if (!list) return;
    const box = scroller ?? null;
    const measure = () => {
      const top = list.getBoundingClientRect().top;
      const view_top = box ? box.getBoundingClientRect().top - top : -top;
      const height = box ? box.clientHeight : window.innerHeight;
      set_band((current) => next_band(current, view_top, view_top + height, Math.max(MIN_OVERSCAN, height)));
    };
    let pending = 0;
    const on_scroll = () => {
      if (pending) return;
      pending = requestAnimationFrame(() => {
        pending = 0;
        measure();
      });
    };
    const source: HTMLElement | Window = box ?? window;
    source.addEventListener("scroll", on_scroll, { passive: true });
    window.addEventListener("resize", on_scroll);
    // The list changing size (growing, or a new reply) may move it under the viewport too.
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resized?.observe(list);
    measure();
    return () => {
      if (pending) cancelAnimationFrame(pending);
      source.removeEventListener("scroll", on_scroll);
      window.removeEventListener("resize", on_scroll);
      resized?.disconnect();
    };
  }, [list, scroller]);

  return band;
}
