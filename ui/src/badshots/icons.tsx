// The icons of the bad-shot categories (24-unit squares, stroke 1.9, round caps).

import type { Category } from "./categories";

export function CategoryIcon({ category, size = 16 }: { category: Category; size?: number }) {
  return (
    <svg viewBox="0 0 24 24" width={size} height={size} aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.9" strokeLinecap="round" strokeLinejoin="round">
      {category === "blur" && (
        <>
          <circle cx="12" cy="12" r="3.2" />
          <circle cx="12" cy="12" r="7.4" strokeDasharray="2 3" />
        </>
      )}
      {category === "closedEyes" && (
        <>
          <path d="M4 10.5c2.2 3 4.9 4.5 8 4.5s5.8-1.5 8-4.5" />
          <path d="M8 14.2 6.8 16.6M12 15v2.6M16 14.2l1.2 2.4" />
        </>
      )}
      {category === "underexposed" && (
        <>
          <circle cx="12" cy="12" r="7.5" />
          <path d="M12 4.5a7.5 7.5 0 0 0 0 15z" fill="currentColor" />
        </>
      )}
      {category === "overexposed" && (
        <>
          <circle cx="12" cy="12" r="4" />
          <path d="M12 2.8v2.4M12 18.8v2.4M21.2 12h-2.4M5.2 12H2.8M18.5 5.5l-1.7 1.7M7.2 16.8l-1.7 1.7M18.5 18.5l-1.7-1.7M7.2 7.2 5.5 5.5" />
        </>
      )}
    </svg>
  );
}
