// The first view: choose or drop folders, scan the last ones again, or open
// a project file.

import { translate } from "../i18n";
import type { ErrorKey } from "./shell_state";
import { path_name } from "../lib/path_name";
import { FolderIcon } from "../components/icons";
import { Wordmark } from "./Wordmark";

export interface HomeScreenProps {
  dragging: boolean;
  lastFolders: string[] | null;
  errorKey: ErrorKey;
  onChoose: () => void;
  onScanAgain: (folders: string[]) => void;
  onOpenProject: () => void;
}

export function HomeScreen({ dragging, lastFolders, errorKey, onChoose, onScanAgain, onOpenProject }: HomeScreenProps) {
  const folders = lastFolders ?? [];
  return (
    <section className="home">
      <Wordmark large />
      <p className="tagline">{translate("tagline")}</p>
      <div className={dragging ? "drop-zone active" : "drop-zone"}>
        <span className="drop-icon">
          <FolderIcon />
        </span>
        <button type="button" className="btn primary large home-choose" onClick={onChoose}>
          {translate("home.choose")}
        </button>
        <span className="drop-text">{translate(dragging ? "home.dropActive" : "home.drop")}</span>
      </div>
      <div className="home-more">
        {folders.length > 0 && (
          <button type="button" className="btn home-again" title={folders.join("\n")} onClick={() => onScanAgain(folders)}>
            {folders.length === 1
              ? translate("scan.again", { name: path_name(folders[0]) })
              : translate("scan.againMany", { count: folders.length })}
          </button>
        )}
        <button type="button" className="btn quiet home-open" onClick={onOpenProject}>
          {translate("project.open.fromHome")}
        </button>
      </div>
      <p className="privacy">{translate("home.privacy")}</p>
      {(errorKey === "scan" || errorKey === "library") && (
        <p className="error home-error" role="alert">
          {translate("error." + errorKey)}
        </p>
      )}
    </section>
  );
}
