// A photo's picture in a card: the small thumbnail first, loaded lazily, and
// with `sharp` the full preview once the picture has been on screen, where
// the thumbnail would be drawn enlarged. The switch happens only after the
// preview has loaded in the background, so the card never shows an empty box
// in between.
//
// The element outlives its photo: a member button the list hands to another
// member keeps its picture element and only changes its address. An image
// whose address changes goes on painting the picture it had until the new one
// has loaded (the web view does so to avoid flicker between two pictures),
// and here that would be another photo's. So on a change of photo the address
// is first taken away, which drops the old picture from the image's box at
// once, and the new one set in the same commit, before anything is painted:
// the box then loads its picture as a new element would, over the grey
// ground. Hiding the image until it has loaded would do the same at twice the
// page's work per scrolled frame.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { Photo } from "../lib/core_types";
import { thumb_or_preview } from "../lib/thumb_or_preview";
import { file_src } from "../transport";
import { when_first_visible } from "../components/visibility_watch";
import { fits_without_enlarging } from "../lib/picture_fit";
import { ui_scale_current } from "../lib/ui_scale";

export interface LazyThumbProps {
  /** The photo shown; null draws an empty image. */
  photo: Pick<Photo, "path" | "name" | "preview" | "thumb"> | null;
  sharp?: boolean;
}

export function LazyThumb({ photo, sharp }: LazyThumbProps) {
  const target = photo && sharp && photo.thumb ? photo.preview : null;
  const [shown, set_shown] = useState({ key: "", src: "" });
  const element = useRef<HTMLImageElement | null>(null);
  const key = photo ? photo.path + "\n" + photo.preview + "\n" + (photo.thumb ?? "") : "";

  useEffect(() => {
    const node = element.current;
    if (!target || !node) return;
    let live = true;
    let loader: HTMLImageElement | null = null;
    const upgrade = () => {
      if (!live || loader) return;
      loader = new Image();
      loader.decoding = "async";
      loader.onload = () => {
        if (live) set_shown({ key, src: target });
      };
      loader.src = file_src(target);
    };
    // Once seen: the preview, unless the thumbnail already has the pixels
    // its box shows (decided when it has loaded; one that fails is upgraded).
    const decide = () => {
      const box = { width: node.clientWidth, height: node.clientHeight };
      const natural = { width: node.naturalWidth, height: node.naturalHeight };
      if (!fits_without_enlarging(natural, box, (window.devicePixelRatio || 1) * ui_scale_current())) upgrade();
    };
    const stop = when_first_visible(node, () => {
      if (node.complete) decide();
      else {
        node.addEventListener("load", decide, { once: true });
        node.addEventListener("error", upgrade, { once: true });
      }
    });
    return () => {
      live = false;
      stop();
      node.removeEventListener("load", decide);
      node.removeEventListener("error", upgrade);
      if (loader) {
        loader.onload = null;
        loader.removeAttribute("src");
      }
    };
  }, [key, target]);

  const url = photo ? file_src(shown.key === key && shown.src ? shown.src : thumb_or_preview(photo)) : null;

  // Runs on a change of photo and when the element leaves the document: the
  // old picture goes at once. Leaving, that also lets the web view drop the
  // decoded image instead of holding every picture ever scrolled past.
  const path = photo?.path ?? "";
  useLayoutEffect(() => {
    const node = element.current;
    return () => node?.removeAttribute("src");
  }, [path]);

  // The address is set here, not as a property of the element below: React
  // writes the element's properties before this component's effects are
  // cleaned up, so the new address would come while the old picture is still
  // the image's.
  // A new address for the same photo (its preview in place of its thumbnail,
  // or a file made again) keeps the picture on show until the new one is
  // there, as it should.
  useLayoutEffect(() => {
    const node = element.current;
    if (node && url && node.getAttribute("src") !== url) node.setAttribute("src", url);
  }, [path, url]);

  return <img ref={element} alt={photo?.name ?? ""} loading="lazy" decoding="async" draggable={false} />;
}
