// The second confirmation before the trash is deleted for good.

import { DialogFrame } from "../components/DialogFrame";
import { translate } from "../i18n";

export interface EmptyTrashDialogProps {
  count: number;
  size: string;
  onCancel: () => void;
  onConfirm: () => void;
}

export function EmptyTrashDialog({ count, size, onCancel, onConfirm }: EmptyTrashDialogProps) {
  const title = translate("trash.emptyTitle");
  return (
    <DialogFrame title={title} onClose={onCancel} above className="empty-trash">
      <h2 className="dialog-title">{title}</h2>
      <div className="dialog-body">
        <p>{translate("trash.emptyBody", { count, size })}</p>
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn" autoFocus onClick={onCancel}>
          {translate("confirm.cancel")}
        </button>
        <button type="button" className="btn danger empty-confirm" onClick={onConfirm}>
          {translate("trash.emptyConfirm")}
        </button>
      </div>
    </DialogFrame>
  );
}
