// Whether a component is still on screen, for replies that arrive after the
// user closed it: a dialog drops them instead of updating state nobody sees.

import { type RefObject, useEffect, useRef } from "react";

export function useMounted(): RefObject<boolean> {
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return mounted;
}
