// What a windowed grid puts in the document: for each far run of rows one
// spacer of its height, and for each near run the cells of its items, up to
// the `shown` first items of the list.

import type { ReactNode } from "react";
import { RowSpacer } from "./RowSpacer";
import type { GridWindow } from "./use_grid_window";

export function grid_window_cells<T>(
  window_of: GridWindow,
  items: readonly T[],
  shown: number,
  cell: (item: T, place: number) => ReactNode,
): ReactNode[] {
  const { columns } = window_of;
  return window_of.parts.flatMap<ReactNode>((part) => {
    if (part.kind === "spacer") return [<RowSpacer key={"s" + part.from} height={part.height} />];
    const first = part.from * columns;
    return items.slice(first, Math.min(part.to * columns, shown)).map((item, offset) => cell(item, first + offset));
  });
}
