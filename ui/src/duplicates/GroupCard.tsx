// One group of the Duplicates tab: its members with the kept one marked, the
// reason for the suggestion, Compare, and the move of the others to the trash.

import { type ReactElement, type Ref, memo } from "react";
import { translate } from "../i18n";
import type { Photo, PhotoGroup } from "../lib/core_types";
import { group_trash_photos } from "./group_trash";
import type { Segment } from "../components/windowing";
import type { ElementPool } from "../components/element_slots";
import { RowSpacer } from "../components/RowSpacer";
import { member_segments } from "./card_members";
import { MemberButton } from "./MemberButton";

export interface GroupActions {
  keep: (group: number, pos: number) => void;
  compare: (group: number) => void;
  trash: (group: number) => void;
  expand: (group: number, pos: number) => void;
}

export interface GroupCardProps {
  /** The card's group; null for a spare card, kept hidden for a group to come. */
  group: PhotoGroup | null;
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
  /** The card element's member buttons: the slot of each drawn member (those `member_segments` gives), and the spare ones. */
  pool: ElementPool;
  actions: GroupActions;
  /** The card's element, for the list that reads its height. */
  ref?: Ref<HTMLElement>;
}

/** Stands in for a spare card's texts: an empty text would take its text node out of the document. */
const BLANK = " ";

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

/**
 * The grid's children: the drawn members' buttons in their slots, spacers for
 * the rows not drawn (keyed by their order, so that a spacer stays the same
 * element as the band moves), and the spare buttons, hidden, at the end.
 */
function member_children(props: GroupCardProps, parts: readonly Segment[]) {
  const { group, photos, kept, cursor, lang, actions, index, columns } = props;
  const { slots, spare } = props.pool;
  const children: ReactElement[] = [];
  let spacers = 0;
  for (const part of parts) {
    if (part.kind === "spacer") {
      children.push(<RowSpacer key={"s" + spacers++} height={part.height} />);
      continue;
    }
    const to = Math.min(part.to * columns, group?.indices.length ?? 0);
    for (let pos = part.from * columns; pos < to; ++pos) {
      const photo: Photo | undefined = photos[group!.indices[pos]];
      if (!photo) continue;
      children.push(
        <MemberButton
          key={slots.get(pos)}
          photo={photo}
          kept={pos === kept}
          cursor={pos === cursor}
          lang={lang}
          onKeep={() => actions.keep(index, pos)}
          onExpand={() => actions.expand(index, pos)}
        />,
      );
    }
  }
  for (const slot of spare) {
    children.push(<MemberButton key={slot} photo={null} kept={false} cursor={false} lang={lang} />);
  }
  return children;
}

function GroupCardView(props: GroupCardProps) {
  const { group, index, number, total, kept, photos, actions, ref } = props;
  const members = group ? member_segments({ ...props, count: group.indices.length }) : { parts: [], height: 0 };
  const hint = !group
    ? BLANK
    : group.reason && kept === group.suggested
      ? translate("group.keptWhy", { why: translate("group.why." + group.reason) })
      : translate("group.hint");
  // A spare card keeps its trash button (hidden with the card), so the groups that have one, nearly all, find it there.
  const trash_count = group ? group_trash_photos(group, kept, photos).length : 1;
  return (
    <article ref={group ? ref : undefined} className={group ? "group-card" : "group-card-spare"} data-group={group ? index : undefined}>
      <p className="small-caps group-label">
        {group ? translate("group.title", { n: number, total }) : BLANK} · {group ? kind_text(group) : BLANK}
      </p>
      <div className="grid-members" style={{ minHeight: members.height }}>
        {member_children(props, members.parts)}
      </div>
      <footer className="group-foot">
        <p className="group-hint">{hint}</p>
        <button type="button" className="btn small" onClick={() => group && actions.compare(index)}>
          {translate("compare.open")}
        </button>
        {trash_count > 0 && (
          <button type="button" className="btn small danger" onClick={() => group && actions.trash(index)}>
            {translate("group.trash", { count: trash_count })}
          </button>
        )}
      </footer>
    </article>
  );
}

export const GroupCard = memo(GroupCardView);
