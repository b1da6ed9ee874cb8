// One member of a group card: its picture with the kept badge and the
// control that opens it larger, its name and size, its date and file size.
// The card keeps these buttons when their members leave the viewport and
// hands them to the members that come in (the web view keeps memory for
// every element it laid out and that was then removed), so every part is
// always there and only what it shows changes: the badge is hidden rather
// than taken out, the picture element only changes its address (LazyThumb
// makes sure the old photo's picture never shows), and a spare button (a
// member of none) is hidden whole, with an empty picture.

import { memo } from "react";
import { ExpandControl } from "../components/ExpandControl";
import { translate } from "../i18n";
import type { Photo } from "../lib/core_types";
import { format_bytes, format_date } from "../lib/format";
import { LazyThumb } from "./LazyThumb";
import { size_text } from "./member_text";

export interface MemberButtonProps {
  /** The member's photo; null for a spare button. */
  photo: Photo | null;
  kept: boolean;
  cursor: boolean;
  lang: string;
  /** What a click and the expand control do; a spare button has neither. */
  onKeep?: () => void;
  onExpand?: () => void;
}

/** Stands in for a spare button's texts: an empty text would take its text node out of the document. */
const BLANK = " ";

function ignore() {}

function MemberButtonView({ photo, kept, cursor, lang, onKeep, onExpand }: MemberButtonProps) {
  const classes = [photo ? "member" : "member-spare"];
  if (photo && kept) classes.push("kept");
  if (photo && cursor) classes.push("cursor");
  return (
    <button
      type="button"
      className={classes.join(" ")}
      aria-pressed={photo ? kept : undefined}
      data-cursor={photo && cursor ? "" : undefined}
      onClick={onKeep ?? ignore}
    >
      <span className="picture contain">
        <LazyThumb photo={photo} sharp />
        <span className="badge kept-badge" hidden={!(photo && kept)}>
          {translate("group.kept")}
        </span>
        <ExpandControl onExpand={onExpand ?? ignore} />
      </span>
      <span className="meta">
        <span className="mono name" title={photo?.path}>
          {photo?.name ?? BLANK}
        </span>
        <span className="mono dims">{photo ? size_text(photo) : BLANK}</span>
      </span>
      <span className="meta caption">
        <span className="mono">{photo ? format_date(photo.taken, lang) : BLANK}</span>
        <span className="mono">{photo ? format_bytes(photo.size, lang) : BLANK}</span>
      </span>
    </button>
  );
}

/** Drawn again only when what it shows changes; a spare button's props never do. */
export const MemberButton = memo(MemberButtonView);
