// The folders of the current scan: remove one or add more, and scan again.

import { translate } from "../i18n";

export interface FoldersTabProps {
  folders: string[] | null;
  onRemove: (folder: string) => void;
  onAdd: () => void;
}

export function FoldersTab({ folders, onRemove, onAdd }: FoldersTabProps) {
  const list = folders ?? [];
  return (
    <section className="folders-tab">
      <p className="folders-intro">{translate("addFolders.intro")}</p>
      <ul className="folder-list">
        {list.map((folder) => (
          <li key={folder} className="folder-line">
            <span className="mono folder-path" title={folder}>
              {folder}
            </span>
            {list.length > 1 && (
              <button type="button" className="btn quiet small" onClick={() => onRemove(folder)}>
                {translate("addFolders.remove")}
              </button>
            )}
          </li>
        ))}
      </ul>
      <button type="button" className="btn primary large" onClick={onAdd}>
        {translate("addFolders.action")}
      </button>
    </section>
  );
}
