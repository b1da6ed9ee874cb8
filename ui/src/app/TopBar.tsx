// The bar over every view: the word-mark (but on home), the trash link while
// the trash holds photos, the Send link in the results, and the settings.

import { translate } from "../i18n";
import { format_number } from "../lib/format";
import { GearIcon, TrashIcon } from "../components/icons";
import type { View } from "./shell_state";
import { Wordmark } from "./Wordmark";

export interface TopBarProps {
  view: View;
  lang: string;
  trashCount: number;
  photoCount: number;
  onTrashLink: () => void;
  onSend: () => void;
  onSettings: () => void;
}

export function TopBar({ view, lang, trashCount, photoCount, onTrashLink, onSend, onSettings }: TopBarProps) {
  const trash_link = (view === "results" || view === "trash") && trashCount > 0;
  return (
    <header className="top-bar">
      <div className="top-bar-brand">{view !== "home" && <Wordmark />}</div>
      <nav className="top-bar-actions">
        {trash_link && (
          <button
            type="button"
            className={view === "trash" ? "btn quiet small trash-link on" : "btn quiet small trash-link"}
            aria-pressed={view === "trash"}
            onClick={onTrashLink}
          >
            <TrashIcon />
            {translate("trash.link")}
            <span className="mono count">{format_number(trashCount, lang)}</span>
          </button>
        )}
        {view === "results" && photoCount > 0 && (
          <button type="button" className="btn quiet small" title={translate("project.send.hint")} onClick={onSend}>
            {translate("project.send.link")}
          </button>
        )}
        <button
          type="button"
          className="btn quiet small icon-only"
          aria-label={translate("settings.title")}
          title={translate("settings.title")}
          onClick={onSettings}
        >
          <GearIcon />
        </button>
      </nav>
    </header>
  );
}
