// A callback for effects and memoised children that must not start over when
// the parent hands down a new function on every render.

import { useCallback, useLayoutEffect, useRef } from "react";

/** A callback that is the same object for the component's life and always calls the latest one. */
export function useStableCallback<A extends unknown[], R>(callback: (...args: A) => R): (...args: A) => R {
  const latest = useRef(callback);
  useLayoutEffect(() => {
    latest.current = callback;
  });
  return useCallback((...args: A) => latest.current(...args), []);
}
