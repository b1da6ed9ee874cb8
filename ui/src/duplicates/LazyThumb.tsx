// A photo's picture in a card: the small thumbnail first, loaded lazily, and
// with `sharp` the full preview once the picture has been on screen, where
// the thumbnail would be drawn enlarged. The switch happens only after the
// preview has loaded in the background, so the card never shows an empty box
// in between.

import { useEffect, useRef, useState } from "react";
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

  // A card that leaves the document (a long list keeps only those near the
  // viewport) lets go of its picture at once, so the web view can drop the
  // decoded image instead of holding every picture ever scrolled past.
  useEffect(() => {
    const node = element.current;
    // Development's strict mode mounts twice: the first cleanup must not leave the picture empty.
    if (node && !node.getAttribute("src") && node.dataset.src) node.setAttribute("src", node.dataset.src);
    return () => node?.removeAttribute("src");
  }, []);

  const url = photo ? file_src(shown.key === key && shown.src ? shown.src : thumb_or_preview(photo)) : undefined;
  return <img ref={element} src={url} data-src={url} alt={photo?.name ?? ""} loading="lazy" decoding="async" draggable={false} />;
}
