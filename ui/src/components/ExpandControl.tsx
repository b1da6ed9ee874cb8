// The "⤢" control on a picture that opens it larger. It sits inside a button
// that has an action of its own (keep, select), so it is a focusable span
// that stops its click and its Enter or Space from reaching that button.

import type { KeyboardEvent, MouseEvent } from "react";
import { translate } from "../i18n";

export function ExpandControl({ onExpand }: { onExpand: () => void }) {
  const expand = (event: MouseEvent | KeyboardEvent) => {
    event.stopPropagation();
    event.preventDefault();
    onExpand();
  };
  return (
    <span
      role="button"
      tabIndex={0}
      className="expand on-hover"
      aria-label={translate("viewer.open")}
      title={translate("viewer.open")}
      onClick={expand}
      onKeyDown={(event) => {
        if (event.key === "Enter" || event.key === " ") expand(event);
      }}
    >
      ⤢
    </span>
  );
}
