// One group of the Duplicates tab: its members with the kept one marked, the
// reason for the suggestion, Compare, and the move of the others to the trash.

import { memo } from "react";
import { ExpandControl } from "../components/ExpandControl";
import { translate } from "../i18n";
import type { Photo, PhotoGroup } from "../lib/core_types";
import { format_bytes, format_date } from "../lib/format";
import { LazyThumb } from "./LazyThumb";
import { group_trash_photos } from "./group_trash";
import { size_text } from "./member_text";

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
  actions: GroupActions;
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

function GroupCardView({ group, index, number, total, photos, kept, cursor, lang, actions }: GroupCardProps) {
  const hint =
    group.reason && kept === group.suggested
      ? translate("group.keptWhy", { why: translate("group.why." + group.reason) })
      : translate("group.hint");
  const trash_count = group_trash_photos(group, kept, photos).length;
  return (
    <article className="group-card" data-group={index}>
      <p className="small-caps group-label">
        {translate("group.title", { n: number, total })} · {kind_text(group)}
      </p>
      <div className="grid-members">
        {group.indices.map((photo_index, pos) => {
          const photo = photos[photo_index];
          if (!photo) return null;
          const classes = ["member"];
          if (pos === kept) classes.push("kept");
          if (pos === cursor) classes.push("cursor");
          return (
            <button
              key={photo.path}
              type="button"
              className={classes.join(" ")}
              aria-pressed={pos === kept}
              data-cursor={pos === cursor ? "" : undefined}
              onClick={() => actions.keep(index, pos)}
            >
              <span className="picture contain">
                <LazyThumb photo={photo} sharp />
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
            </button>
          );
        })}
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
