// The interface scale: how large the page is drawn, through the web view's
// zoom. Under "auto" the interface grows with the window; a fixed setting
// asks for 100, 125 or 150 %. Either way the page keeps at least 880 CSS
// pixels of width (the window's minimum), so a narrow window is never zoomed
// into a layout that does not fit.
//
// The width that drives it is always the window's width in logical pixels,
// never the page's own width, which shrinks as the zoom grows and would feed
// back into the rule.

import { PREF_UI_SCALE, type PreferenceStore, page_storage, read_pref, write_pref } from "./preferences";

export type UiScaleSetting = "auto" | "1" | "1.25" | "1.5";

const STEPS = [1, 1.25, 1.5] as const;

/** "vallix-ui-scale" as stored; any other value reads as "auto". */
export function parse_ui_scale_setting(value: string | null): UiScaleSetting {
  return value === "1" || value === "1.25" || value === "1.5" ? value : "auto";
}

/**
 * The zoom for a setting at a window width in logical pixels: the setting's
 * number, or min(1.5, width / 1300) under "auto"; capped at width / 880;
 * floored to a multiple of 0.05; at least 1. "auto" at 1600 gives 1.2,
 * "1.5" at 1100 gives 1.25, "1.25" at 1000 gives 1.1.
 */
export function ui_scale_for(setting: UiScaleSetting, width: number): number {
  const base = setting === "auto" ? Math.min(1.5, width / 1300) : Number(setting);
  const capped = Math.min(base, width / 880);
  // The small bias keeps 1.2 from flooring to 1.15 through binary rounding.
  const floored = Math.floor(capped * 20 + 1e-9) / 20;
  return Math.max(1, floored);
}

/** One step up from the zoom in force: the smallest step above it, else 1.5. */
export function zoom_step_up(current_zoom: number): UiScaleSetting {
  const next = STEPS.find((step) => step > current_zoom + 0.001) ?? 1.5;
  return String(next) as UiScaleSetting;
}

/** One step down from the zoom in force: the largest step below it, else 1. */
export function zoom_step_down(current_zoom: number): UiScaleSetting {
  const below = STEPS.filter((step) => step < current_zoom - 0.001);
  return String(below.length ? below[below.length - 1] : 1) as UiScaleSetting;
}

export interface ZoomKey {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

/**
 * The setting a key press asks for, or null when the key is not a zoom key.
 * Zoom keys need Ctrl or Meta without Alt: "+" or "=" steps up, "-" steps
 * down, "0" (or the Digit0 and Numpad0 keys, whatever the layout types)
 * returns to "auto". Steps start from the zoom in force, not the setting.
 */
export function zoom_key_setting(event: ZoomKey, current_zoom: number): UiScaleSetting | null {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return null;
  if (event.key === "+" || event.key === "=") return zoom_step_up(current_zoom);
  if (event.key === "-") return zoom_step_down(current_zoom);
  if (event.key === "0" || event.code === "Digit0" || event.code === "Numpad0") return "auto";
  return null;
}

/** What the UI scale needs of the desktop shell (the transport in the page, fakes in tests). */
export interface UiScaleShell {
  window_metrics(): Promise<{ width: number; height: number; scaleFactor: number }>;
  on_resized(handler: (size: { width: number; height: number }) => void): Promise<unknown>;
  on_scale_changed(handler: (change: { scaleFactor: number; size: { width: number; height: number } }) => void): Promise<unknown>;
  set_zoom(factor: number): Promise<unknown>;
}

/** The page's one UI scale state; the module below keeps the page's instance. */
export class UiScale {
  setting: UiScaleSetting;
  logical_width: number;
  scale_factor = 1;
  /** The zoom last applied to the web view; 0 until the first application. */
  current_zoom = 0;
  private readonly listeners = new Set<() => void>();
  private shell: UiScaleShell | null = null;

  constructor(
    initial_width: number,
    private readonly store: PreferenceStore | null = page_storage(),
  ) {
    this.setting = parse_ui_scale_setting(read_pref(PREF_UI_SCALE, store));
    this.logical_width = initial_width;
  }

  /** The zoom in force; 1 before the first application. */
  current(): number {
    return this.current_zoom || 1;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  set_setting(setting: UiScaleSetting): void {
    this.setting = setting;
    write_pref(PREF_UI_SCALE, setting, this.store);
    this.notify();
    this.apply();
  }

  /** The key-down listener of the zoom keys; other keys pass untouched. */
  handle_key = (event: ZoomKey & { preventDefault(): void }): void => {
    const setting = zoom_key_setting(event, this.current());
    if (setting === null) return;
    event.preventDefault();
    this.set_setting(setting);
  };

  /** Recomputes the zoom from the setting and the window's width, and applies it when it changed. */
  apply(): void {
    if (this.logical_width < 200) return;
    const zoom = ui_scale_for(this.setting, this.logical_width);
    if (zoom === this.current_zoom) return;
    this.current_zoom = zoom;
    this.notify();
    this.shell?.set_zoom(zoom).catch(() => {});
  }

  /**
   * Learns the window's size and scale factor, applies, and follows resizes
   * and moves to screens of another scale. Never fails: what cannot be
   * learnt keeps the load-time values.
   */
  async start(shell: UiScaleShell): Promise<void> {
    this.shell = shell;
    try {
      const metrics = await shell.window_metrics();
      this.scale_factor = metrics.scaleFactor;
      this.logical_width = metrics.width / metrics.scaleFactor;
    } catch {
      // The page's own width at load stands in.
    }
    this.apply();
    const follow = async (subscribe: () => Promise<unknown>) => {
      try {
        await subscribe();
      } catch {
        // Without the event the zoom simply stops following it.
      }
    };
    await Promise.all([
      follow(() =>
        shell.on_resized((size) => {
          this.logical_width = size.width / this.scale_factor;
          this.apply();
        }),
      ),
      follow(() =>
        shell.on_scale_changed((change) => {
          this.scale_factor = change.scaleFactor;
          this.logical_width = change.size.width / change.scaleFactor;
          this.apply();
        }),
      ),
    ]);
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

let page_scale: UiScale | null = null;

/** The page's UI scale, created at module load from the stored setting and the page's width. */
function page_ui_scale(): UiScale {
  if (!page_scale) page_scale = new UiScale(typeof window === "undefined" ? 0 : window.innerWidth);
  return page_scale;
}

export function ui_scale_setting(): UiScaleSetting {
  return page_ui_scale().setting;
}

export function ui_scale_current(): number {
  return page_ui_scale().current();
}

export function subscribe_ui_scale(callback: () => void): () => void {
  return page_ui_scale().subscribe(callback);
}

export function set_ui_scale(setting: UiScaleSetting): void {
  page_ui_scale().set_setting(setting);
}

/** Installs the zoom keys on the whole page, then starts following the window. */
export function start_ui_scale(shell: UiScaleShell, target: Pick<Window, "addEventListener"> = window): Promise<void> {
  const scale = page_ui_scale();
  target.addEventListener("keydown", scale.handle_key);
  return scale.start(shell);
}

// "At load, the UI scale module reads the stored setting and the page's width."
if (typeof window !== "undefined") page_ui_scale();
