// The progress view: the phase in words, the counter and the bar, and Stop.

import { translate } from "../i18n";
import type { ScanProgress } from "../lib/core_types";
import { format_number } from "../lib/format";
import { progress_fraction, progress_label_key } from "./progress";
import "./scan.css";

export interface ScanProgressScreenProps {
  progress: ScanProgress;
  lang: string;
  onCancel: () => void;
}

export function ScanProgressScreen({ progress, lang, onCancel }: ScanProgressScreenProps) {
  const fraction = progress_fraction(progress);
  return (
    <section className="scan-progress" aria-live="polite">
      <p className="small-caps scan-label">{translate(progress_label_key(progress))}</p>
      <p className="mono scan-counter">
        {progress.total > 0 ? `${format_number(progress.done, lang)} / ${format_number(progress.total, lang)}` : " "}
      </p>
      <div className={fraction === null ? "progress indeterminate" : "progress"}>
        <div className="bar" style={fraction === null ? undefined : { width: `${fraction * 100}%` }} />
      </div>
      <button type="button" className="btn scan-stop" onClick={onCancel}>
        {translate("scan.cancel")}
      </button>
    </section>
  );
}
