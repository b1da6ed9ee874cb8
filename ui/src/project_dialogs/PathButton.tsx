// A folder field of the open-project dialog: a button that shows the chosen
// folder (in full as its tooltip) or invites a choice, and opens the folder
// dialog for one folder. Cancelling the dialog keeps the earlier choice.

import { translate } from "../i18n";
import { open_dialog } from "../transport";

export interface PathButtonProps {
  label: string;
  hint: string;
  value: string | null;
  onChange: (folder: string) => void;
  id?: string;
}

export function PathButton({ label, hint, value, onChange, id }: PathButtonProps) {
  const choose = async () => {
    try {
      const folder = await open_dialog({ directory: true, multiple: false });
      if (folder) onChange(folder);
    } catch {
      // No dialog, no choice: the field stays as it was.
    }
  };
  return (
    <div className="field">
      <span className="small-caps">{label}</span>
      <button type="button" className="btn path-button" id={id} title={value ?? undefined} onClick={choose}>
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <path d="M3 6.5A1.5 1.5 0 0 1 4.5 5H9l2 2h8.5A1.5 1.5 0 0 1 21 8.5v9a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 17.5z" />
        </svg>
        <span className={value ? "path-value mono" : "path-value"}>{value ?? translate("project.open.chooseFolder")}</span>
      </button>
      <p className="field-hint">{hint}</p>
    </div>
  );
}
