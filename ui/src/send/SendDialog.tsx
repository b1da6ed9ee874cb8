// "Send": the two ways a result leaves the application. To an editor (only
// while some photo is being kept) hands the kept photos to another program;
// to a .vallix file leads on to the export dialog. The root does the work;
// this dialog only offers the choice.

import { DialogCard } from "../components/DialogCard";
import { OptionButton } from "../components/OptionButton";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import "./send.css";

export interface SendDialogProps {
  /** How many photos the result keeps (kept_paths). */
  keptCount: number;
  /** "To an editor": the root closes the dialog and sends the kept photos. */
  onEditor: () => void;
  /** "To a .vallix file": the root closes the dialog and opens the export dialog. */
  onFile: () => void;
  onClose: () => void;
}

function EditorIcon() {
  return (
    <svg viewBox="0 0 24 24" aria-hidden="true">
      <rect x="3" y="5" width="14" height="14" rx="2" />
      <path d="M3 15l4-4 3 3 2-2 5 5" />
      <path d="M14 4h6v6M20 4l-7 7" />
    </svg>
  );
}

function FileIcon() {
  return (
    <svg viewBox="0 0 24 24" aria-hidden="true">
      <path d="M6 3h8l4 4v14H6z" />
      <path d="M14 3v4h4" />
      <path d="M9 13h6M9 17h4" />
    </svg>
  );
}

export function SendDialog({ keptCount, onEditor, onFile, onClose }: SendDialogProps) {
  useLanguage();
  return (
    <DialogCard
      title={translate("project.send.title")}
      onClose={onClose}
      className="send-dialog"
      actions={
        <button type="button" className="btn" onClick={onClose}>
          {translate("project.cancel")}
        </button>
      }
    >
      <p className="dialog-lead">{translate("project.send.body")}</p>
      <div className="send-options">
        {keptCount > 0 && (
          <OptionButton
            id="send-editor"
            icon={<EditorIcon />}
            name={translate("project.send.editor.name")}
            note={translate("project.send.editor.note", { count: keptCount })}
            onClick={onEditor}
          />
        )}
        <OptionButton
          id="send-file"
          icon={<FileIcon />}
          name={translate("project.send.file.name")}
          note={translate("project.send.file.note")}
          onClick={onFile}
        />
      </div>
    </DialogCard>
  );
}
