// One IntersectionObserver for many elements: each watched element gets its
// callback once, the first time it is in the viewport, and is then let go.
// A page of group cards holds hundreds of pictures; one shared observer
// costs the web view far less per frame than one observer per picture.

type Seen = () => void;

let observer: IntersectionObserver | null = null;
const waiting = new Map<Element, Seen>();

function shared(): IntersectionObserver | null {
  if (observer || typeof IntersectionObserver === "undefined") return observer;
  observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      const seen = waiting.get(entry.target);
      waiting.delete(entry.target);
      observer!.unobserve(entry.target);
      seen?.();
    }
  });
  return observer;
}

/** Calls `seen` once, when the element first enters the viewport; the returned function stops watching. */
export function when_first_visible(element: Element, seen: Seen): () => void {
  const watcher = shared();
  if (!watcher) return () => {};
  waiting.set(element, seen);
  watcher.observe(element);
  return () => {
    if (waiting.get(element) === seen) {
      waiting.delete(element);
      watcher.unobserve(element);
    }
  };
}
