// One group of the Duplicates tab: its members with the kept one marked, the
// reason for the suggestion, Compare, and the move of the others to the trash.

import { type ReactElement, type Ref, memo } from "react";
import { ExpandControl } from "../components/ExpandControl";
import { translate } from "../i18n";
import type { Photo, PhotoGroup } from "../lib/core_types";
import { format_bytes, format_date } from "../lib/format";
import { LazyThumb } from "./LazyThumb";
import { group_trash_photos } from "./group_trash";
import { size_text } from "./member_text";
import { type Segment, grid_positions, list_height, segments } from "../components/windowing";
import { drawn_places, useElementSlots } from "../components/element_slots";
import { RowSpacer } from "../components/RowSpacer";

export interface GroupActions {
  keep: (group: number, pos: number) => void;
  compare: (group: number) => void;
  trash: (group: number) => void;
  expand: (group: number, pos: number) => void;
}

export interface GroupCardProps {
  group: PhotoGroup;
  index: number;
  number: number;
  total: number;
  photos: Photo[];
  kept: number;
  cursor: number | null;
  lang: string;
  /** The members' grid: its columns, a row's height with the gap, the gap. */
  columns: number;
  rowExtent: number;
  rowGap: number;
  /** The rows of members drawn, [rowFrom, rowTo); the cursor's row is drawn as well. */
  rowFrom: number;
  rowTo: number;
  actions: GroupActions;
  /** The card's element, for the list that reads its height. */
  ref?: Ref<HTMLElement>;
}

function kind_text(group: PhotoGroup): string {
  switch (group.kind) {
    case "pair":
      return translate("group.pair");
    case "exact":
      return translate("group.exact");
    case "content":
      return translate("group.content", { p: group.similarity });
    default:
      return translate("group.similar", { p: group.similarity });
  }
}

/** The member rows drawn, the spacers standing in for the others, and the height of all the rows. */
function member_segments({ group, cursor, columns, rowExtent, rowGap, rowFrom, rowTo }: GroupCardProps) {
  const rows = Math.ceil(group.indices.length / Math.max(1, columns));
  const drawn = [{ from: rowFrom, to: rowTo }];
  if (cursor !== null) {
    const row = Math.floor(cursor / Math.max(1, columns));
    drawn.push({ from: row, to: row + 1 });
  }
  const positions = grid_positions(rows, rowExtent, rowGap);
  return { parts: segments(positions, drawn), height: list_height(positions) };
}

function member_buttons(
  { group, index, photos, kept, cursor, lang, actions }: GroupCardProps,
  slots: ReadonlyMap<number, number>,
  from: number,
  to: number,
): ReactElement[] {
  const buttons: ReactElement[] = [];
  for (let pos = from; pos < to; ++pos) {
    const photo = photos[group.indices[pos]];
    if (!photo) continue;
    const classes = ["member"];
    if (pos === kept) classes.push("kept");
    if (pos === cursor) classes.push("cursor");
    buttons.push(
      <button
        key={slots.get(pos)}
        type="button"
        className={classes.join(" ")}
        aria-pressed={pos === kept}
        data-cursor={pos === cursor ? "" : undefined}
        onClick={() => actions.keep(index, pos)}
      >
        <span className="picture contain">
          {/* A button handed to another member gets a new picture element: an
              image whose address changes keeps showing the old picture until the
              new one has loaded, and that would be another photo's. */}
          <LazyThumb key={photo.path} photo={photo} sharp />
          {pos === kept && <span className="badge kept-badge">{translate("group.kept")}</span>}
          <ExpandControl onExpand={() => actions.expand(index, pos)} />
        </span>
        <span className="meta">
          <span className="mono name" title={photo.path}>
            {photo.name}
          </span>
          <span className="mono dims">{size_text(photo)}</span>
        </span>
        <span className="meta caption">
          <span className="mono">{format_date(photo.taken, lang)}</span>
          <span className="mono">{format_bytes(photo.size, lang)}</span>
        </span>
      </button>,
    );
  }
  return buttons;
}

/** The members that the drawn rows hold. */
function drawn_members(parts: readonly Segment[], columns: number, count: number): number[] {
  const members: number[] = [];
  for (const row of drawn_places(parts)) {
    for (let pos = row * columns; pos < Math.min((row + 1) * columns, count); ++pos) members.push(pos);
  }
  return members;
}

function GroupCardView(props: GroupCardProps) {
  const { group, index, number, total, kept, photos, actions, ref } = props;
  const hint =
    group.reason && kept === group.suggested
      ? translate("group.keptWhy", { why: translate("group.why." + group.reason) })
      : translate("group.hint");
  const trash_count = group_trash_photos(group, kept, photos).length;
  const members = member_segments(props);
  const slots = useElementSlots(drawn_members(members.parts, props.columns, group.indices.length));
  return (
    <article ref={ref} className="group-card" data-group={index}>
      <p className="small-caps group-label">
        {translate("group.title", { n: number, total })} · {kind_text(group)}
      </p>
      <div className="grid-members" style={{ minHeight: members.height }}>
        {members.parts.flatMap((part) =>
          part.kind === "spacer"
            ? [<RowSpacer key={"s" + part.from} height={part.height} />]
            : member_buttons(props, slots, part.from * props.columns, Math.min(part.to * props.columns, group.indices.length)),
        )}
      </div>
      <footer className="group-foot">
        <p className="group-hint">{hint}</p>
        <button type="button" className="btn small" onClick={() => actions.compare(index)}>
          {translate("compare.open")}
        </button>
        {trash_count > 0 && (
          <button type="button" className="btn small danger" onClick={() => actions.trash(index)}>
            {translate("group.trash", { count: trash_count })}
          </button>
        )}
      </footer>
    </article>
  );
}

export const GroupCard = memo(GroupCardView);
