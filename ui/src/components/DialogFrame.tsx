// The frame every modal dialog shares: a dark overlay with the box centred on
// it. A click on the overlay outside the box, or Escape anywhere, closes the
// dialog the way its cancel button would. While `busy`, neither does anything
// (the dialog's own close button must be disabled too); while `paused` (a
// viewer or compare view opened from the dialog is on top), Escape is left
// to that view. `above` stacks the dialog over every other dialog and over
// the photo viewer.

import { type ReactNode, type MouseEvent, useEffect, useLayoutEffect, useRef } from "react";
import { is_top_dialog, push_dialog } from "../lib/dialog_stack";

export interface DialogFrameProps {
  /** The accessible label of the box. */
  title: string;
  onClose: () => void;
  above?: boolean;
  busy?: boolean;
  paused?: boolean;
  /** "wide" (46rem, scrolling body), "tall" (the settings) or "guide" (34rem); else 30rem. */
  size?: "wide" | "tall" | "guide";
  className?: string;
  children: ReactNode;
}

export function DialogFrame({ title, onClose, above, busy, paused, size, className, children }: DialogFrameProps) {
  // The listeners below are installed once; they read the latest props here.
  const latest = useRef({ onClose, busy, paused });
  useLayoutEffect(() => {
    latest.current = { onClose, busy, paused };
  });
  const token = useRef({});
  // Where the last press on the overlay began: a drag that starts inside the
  // box and ends outside it is not a click outside.
  const pressed_outside = useRef(false);

  useEffect(() => {
    const self = token.current;
    const unregister = push_dialog(self);
    const on_key = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || !is_top_dialog(self)) return;
      const { busy: is_busy, paused: is_paused, onClose: close } = latest.current;
      if (is_paused) return;
      event.preventDefault();
      if (!is_busy) close();
    };
    window.addEventListener("keydown", on_key);
    return () => {
      window.removeEventListener("keydown", on_key);
      unregister();
    };
  }, []);

  const on_press = (event: MouseEvent) => {
    pressed_outside.current = event.target === event.currentTarget;
  };
  const on_click = (event: MouseEvent) => {
    const outside = pressed_outside.current && event.target === event.currentTarget;
    pressed_outside.current = false;
    if (outside && !latest.current.busy) latest.current.onClose();
  };

  return (
    <div className={above ? "dialog-overlay above" : "dialog-overlay"} onMouseDown={on_press} onClick={on_click}>
      <div
        className={["dialog", size, className].filter(Boolean).join(" ")}
        role="dialog"
        aria-modal="true"
        aria-label={title}
      >
        {children}
      </div>
    </div>
  );
}
