// A photo's bad-shot findings in words, one line per flagged category.

import { translate } from "../i18n";
import type { BadShot } from "../lib/core_types";
import { findings } from "./categories";
import { CategoryIcon } from "./icons";
import "./badshots.css";

export function FindingsPanel({ bad }: { bad: BadShot | null | undefined }) {
  const lines = findings(bad);
  if (lines.length === 0) return null;
  return (
    <ul className="findings-panel">
      {lines.map(({ category, detail }) => (
        <li key={category}>
          <CategoryIcon category={category} />
          <strong>{translate("badshot." + category)}</strong>
          <span className="finding-detail">
            {detail.kind === "faces"
              ? `${translate("badshot.faces", { count: detail.count })} · ${detail.percent}%`
              : `${translate("badshot." + detail.level)} ${translate("badshot.confidence")}`}
          </span>
        </li>
      ))}
    </ul>
  );
}
