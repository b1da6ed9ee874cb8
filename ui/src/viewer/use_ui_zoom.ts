// The interface zoom in force, for the viewers' actual-pixel arithmetic.
import { useSyncExternalStore } from "react";
import { subscribe_ui_scale, ui_scale_current } from "../lib/ui_scale";

export function useUiZoom(): number {
  return useSyncExternalStore(subscribe_ui_scale, ui_scale_current);
}
