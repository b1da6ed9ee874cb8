// The crop frame over the picture: it covers the picture's box exactly,
// darkens what lies outside the frame, and can be dragged along its free
// axis. The frame it hands back is what "Save the crop" sends.

import { type PointerEvent as ReactPointerEvent, type RefObject, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { translate } from "../i18n";
import { type CropPreset, type SubjectBox, crop_geometry, crop_pixels, frame_box } from "./crop";

export interface CropOverlayProps {
  image: RefObject<HTMLImageElement | null>;
  preset: CropPreset;
  aspect: number;
  natural: { width: number; height: number } | null;
  subject: SubjectBox | null;
  onFrame: (frame: [number, number, number, number] | null) => void;
}

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function CropOverlay({ image, preset, aspect, natural, subject, onFrame }: CropOverlayProps) {
  const [box, set_box] = useState<Box | null>(null);
  // A drag's start holds only for the preset and subject it was made on.
  const [dragged, set_dragged] = useState<{ on: string; start: number } | null>(null);
  const on = preset.id + "\n" + JSON.stringify(subject) + "\n" + aspect;
  const geometry = useMemo(
    () => crop_geometry(preset, aspect, subject, dragged?.on === on ? dragged.start : null),
    [preset, aspect, subject, dragged, on],
  );
  const frame = frame_box(geometry);

  // The picture's box within the stage, measured whenever it may have moved.
  useLayoutEffect(() => {
    const node = image.current;
    if (!node) return;
    const measure = () => set_box({ left: node.offsetLeft, top: node.offsetTop, width: node.offsetWidth, height: node.offsetHeight });
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(node);
    if (node.parentElement) observer?.observe(node.parentElement);
    node.addEventListener("load", measure);
    window.addEventListener("resize", measure);
    const frame_id = requestAnimationFrame(measure);
    const timers = [setTimeout(measure, 250), setTimeout(measure, 1000)];
    return () => {
      observer?.disconnect();
      node.removeEventListener("load", measure);
      window.removeEventListener("resize", measure);
      cancelAnimationFrame(frame_id);
      timers.forEach(clearTimeout);
    };
  }, [image]);

  const [x, y, w, h] = frame;
  useEffect(() => {
    onFrame([x, y, w, h]);
  }, [x, y, w, h, onFrame]);
  useEffect(() => () => onFrame(null), [onFrame]);

  const press = useRef<{ at: number; start: number; length: number } | null>(null);
  const on_down = (event: ReactPointerEvent<HTMLDivElement>) => {
    event.stopPropagation();
    if (!box || geometry.extent >= 1) return;
    const along_x = geometry.axis === "x";
    press.current = { at: along_x ? event.clientX : event.clientY, start: geometry.start, length: along_x ? box.width : box.height };
    event.currentTarget.setPointerCapture(event.pointerId);
  };
  const on_move = (event: ReactPointerEvent) => {
    const held = press.current;
    if (!held || held.length <= 0) return;
    const moved = (geometry.axis === "x" ? event.clientX : event.clientY) - held.at;
    const start = Math.min(Math.max(0, held.start + moved / held.length), Math.max(0, 1 - geometry.extent));
    set_dragged({ on, start });
  };
  const on_up = () => {
    press.current = null;
  };

  if (!box || box.width === 0) return null;
  const size = crop_pixels(geometry, preset, natural);
  const movable = geometry.extent < 1;
  return (
    <div className="crop-overlay" style={{ left: box.left, top: box.top, width: box.width, height: box.height }} onClick={(event) => event.stopPropagation()}>
      <div
        className={movable ? `crop-frame along-${geometry.axis}` : "crop-frame"}
        style={{ left: `${x * 100}%`, top: `${y * 100}%`, width: `${w * 100}%`, height: `${h * 100}%` }}
        title={movable ? translate("viewer.cropDrag") : undefined}
        onPointerDown={on_down}
        onPointerMove={on_move}
        onPointerUp={on_up}
        onPointerCancel={on_up}
      >
        <span className={size.small ? "mono crop-size small" : "mono crop-size"}>
          {`${size.width} × ${size.height}`}
          {size.small && ` · ${translate("viewer.cropSmall")}`}
        </span>
      </div>
      {subject?.source === "centre" && <p className="crop-note">{translate("viewer.cropCentre")}</p>}
    </div>
  );
}
