// The page's one road to the core and the desktop shell. Every view calls
// these functions and nothing else; tests swap the core behind them with
// set_core().
//
// Failures always arrive as text: a command's error text unchanged, and any
// other thrown value turned into its message.

import type { Core } from "./core";
import { create_webkit_core } from "./webkit_core";

export type { Core, EventHandler } from "./core";

let core: Core | null = null;

function current(): Core {
  if (!core) core = create_webkit_core();
  return core;
}

/** The core in use (end-to-end tests wrap it to watch the calls). */
export function get_core(): Core {
  return current();
}

/** Replaces the core (tests); null returns to the desktop shell's. */
export function set_core(replacement: Core | null): void {
  core = replacement;
}

/** The text of a failure, whatever was thrown. */
export function error_text(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error) ?? String(error);
  } catch {
    return String(error);
  }
}

/** Calls a command of the core with its arguments (camelCase keys). Rejects with the error text. */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await current().call(cmd, args)) as T;
  } catch (error) {
    throw error_text(error);
  }
}

export interface EventMessage<T> {
  event: string;
  payload: T;
}

/** Subscribes to a named event; resolves with the function that unsubscribes. */
export async function listen<T = unknown>(
  event: string,
  handler: (message: EventMessage<T>) => void,
): Promise<() => void> {
  return current().subscribe(event, (payload) => handler({ event, payload: payload as T }));
}

/** The address under which the page shows a local file: the whole path is one encoded component. */
export function file_src(path: string): string {
  return "asset://localhost/" + encodeURIComponent(path);
}

// --- The shell's own operations ---

function shell<T>(operation: string, args: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>("shell:" + operation, args);
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  directory?: boolean;
  multiple?: boolean;
  title?: string;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

/** Folder or file choice: one path, a list with `multiple`, or null when cancelled. */
export function open_dialog(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open_dialog(options?: OpenDialogOptions): Promise<string | null>;
export function open_dialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return shell("open_dialog", { ...options });
}

/** Save-path choice: a path, or null when cancelled. */
export function save_dialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return shell("save_dialog", { ...options });
}

/** Opens an http, https, mailto or tel address in the desktop's browser. */
export async function open_url(url: string): Promise<void> {
  await shell("open_url", { url });
}

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface WindowMetrics extends PhysicalSize {
  scaleFactor: number;
}

/** The window's inner size in physical pixels and its device scale factor. */
export function window_metrics(): Promise<WindowMetrics> {
  return shell("window_size");
}

/** Calls `handler` with the new inner size (physical pixels) whenever the window is resized. */
export function on_window_resized(handler: (size: PhysicalSize) => void): Promise<() => void> {
  return listen<PhysicalSize>("window:resized", (message) => handler(message.payload));
}

export interface ScaleChange {
  scaleFactor: number;
  size: PhysicalSize;
}

/** Calls `handler` when the window moves to a screen of another scale factor. */
export function on_scale_changed(handler: (change: ScaleChange) => void): Promise<() => void> {
  return listen<ScaleChange>("window:scale-changed", (message) => handler(message.payload));
}

/** Sets the web view's zoom factor. */
export async function set_zoom(factor: number): Promise<void> {
  await shell("set_zoom", { factor });
}

export type DragDropEvent =
  | { type: "enter"; paths: string[]; position: { x: number; y: number } }
  | { type: "over"; position: { x: number; y: number } }
  | { type: "drop"; paths: string[]; position: { x: number; y: number } }
  | { type: "leave" };

/** Files dragged onto the window from other programs; "drop" carries their paths. */
export function on_drag_drop(handler: (event: DragDropEvent) => void): Promise<() => void> {
  return listen<DragDropEvent>("window:drag-drop", (message) => handler(message.payload));
}
