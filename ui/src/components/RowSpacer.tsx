// The stand-in for rows of a grid that are not in the document: one element
// across the whole grid, as tall as the rows it replaces.

export function RowSpacer({ height }: { height: number }) {
  return <div className="row-spacer" aria-hidden style={{ gridColumn: "1 / -1", height }} />;
}
