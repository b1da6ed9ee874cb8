// The confirmation before photos move to the trash: the whole batch as a
// grid, where a click pulls a photo out of the batch (and back in).

import { useMemo, useState } from "react";
import { DialogCard } from "../components/DialogCard";
import { translate } from "../i18n";
import type { Photo } from "../lib/core_types";
import { format_bytes } from "../lib/format";
import { thumb_or_preview } from "../lib/thumb_or_preview";
import { file_src } from "../transport";
import "./trash.css";

export interface TrashConfirmDialogProps {
  photos: Photo[];
  lang: string;
  onCancel: () => void;
  onConfirm: (paths: string[]) => void;
}

export function TrashConfirmDialog({ photos, lang, onCancel, onConfirm }: TrashConfirmDialogProps) {
  const [pulled_out, set_pulled_out] = useState<ReadonlySet<string>>(() => new Set());
  const remaining = useMemo(() => photos.filter((photo) => !pulled_out.has(photo.path)), [photos, pulled_out]);
  const size = remaining.reduce((sum, photo) => sum + (photo.size || 0), 0);
  const title = translate("confirm.title", { count: remaining.length });
  const toggle = (path: string) =>
    set_pulled_out((old) => {
      const next = new Set(old);
      if (next.has(path)) next.delete(path);
      else next.add(path);
      return next;
    });

  return (
    <DialogCard
      title={title}
      onClose={onCancel}
      above
      size="wide"
      className="trash-confirm"
      actions={
        <>
          <button type="button" className="btn" autoFocus onClick={onCancel}>
            {translate("confirm.cancel")}
          </button>
          <button
            type="button"
            className="btn danger confirm-move"
            disabled={remaining.length === 0}
            onClick={() => onConfirm(remaining.map((photo) => photo.path))}
          >
            {translate("confirm.confirm", { count: remaining.length })}
          </button>
        </>
      }
    >
      <p className="confirm-body">{translate("confirm.body", { count: remaining.length, size: format_bytes(size, lang) })}</p>
      <div className="grid-trash">
        {photos.map((photo) => {
          const out = pulled_out.has(photo.path);
          return (
            <button
              key={photo.path}
              type="button"
              className={out ? "trash-cell pulled-out" : "trash-cell"}
              aria-pressed={!out}
              title={photo.path}
              onClick={() => toggle(photo.path)}
            >
              <span className="picture square">
                <img src={file_src(thumb_or_preview(photo))} alt={photo.name} loading="lazy" decoding="async" draggable={false} />
                <span className="pull-mark on-hover" aria-hidden="true">
                  {out ? "↺" : "✕"}
                </span>
              </span>
              <span className="mono name">{photo.name}</span>
              <span className="mono caption">{format_bytes(photo.size, lang)}</span>
            </button>
          );
        })}
      </div>
      <p className="caption confirm-hint">
        {pulled_out.size > 0 ? translate("confirm.restoreHint", { count: pulled_out.size }) : translate("confirm.excludeHint")}
      </p>
    </DialogCard>
  );
}
