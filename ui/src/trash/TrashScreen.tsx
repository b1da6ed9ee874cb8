// The trash view: its batches, newest first, each with "Put back", and
// "Empty the trash".

import { translate } from "../i18n";
import type { TrashBatch } from "../lib/core_types";
import { cached_formatter, format_bytes } from "../lib/format";
import { file_src } from "../transport";
import "./trash.css";

export interface TrashScreenProps {
  batches: TrashBatch[];
  count: number;
  bytes: number;
  lang: string;
  onEmpty: () => void;
  onBack: () => void;
  onPutBack: (batch_id: string) => void;
}

export function TrashScreen({ batches, count, bytes, lang, onEmpty, onBack, onPutBack }: TrashScreenProps) {
  const when = cached_formatter("date", lang, { dateStyle: "medium", timeStyle: "short" });
  return (
    <section className="results trash-view">
      <div className="results-head">
        <h1 className="results-summary">
          {count > 0 ? translate("trash.summary", { count, size: format_bytes(bytes, lang) }) : translate("trash.empty")}
        </h1>
        {count > 0 && (
          <button type="button" className="btn small danger trash-empty-action" onClick={onEmpty}>
            {translate("trash.emptyAction")}
          </button>
        )}
        <button type="button" className="btn small" onClick={onBack}>
          {translate("trash.back")}
        </button>
      </div>
      {count === 0 ? (
        <div className="empty-state">
          <h2>{translate("trash.empty")}</h2>
          <p>{translate("trash.emptyBody2")}</p>
        </div>
      ) : (
        batches.map((batch) => (
          <article key={batch.batch_id} className="trash-batch">
            <header className="trash-batch-head">
              <span>
                <span className="mono">{when.format(new Date(batch.when))}</span> ·{" "}
                {translate("trash.batchCount", { count: batch.photos.length })} ·{" "}
                <span className="mono">{format_bytes(batch.bytes, lang)}</span>
              </span>
              <button type="button" className="btn small trash-restore" onClick={() => onPutBack(batch.batch_id)}>
                {translate("trash.restore")}
              </button>
            </header>
            <div className="grid-trash">
              {batch.photos.map((photo) => (
                <figure key={photo.stored_path} className="trash-photo" title={photo.original}>
                  <span className="picture square">
                    <img src={file_src(photo.preview)} alt={photo.name} loading="lazy" decoding="async" draggable={false} />
                  </span>
                  <figcaption className="mono name">{photo.name}</figcaption>
                </figure>
              ))}
            </div>
          </article>
        ))
      )}
    </section>
  );
}
