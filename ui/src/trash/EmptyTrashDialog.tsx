// The second confirmation before the trash is deleted for good.

import { DialogCard } from "../components/DialogCard";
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
    <DialogCard
      title={title}
      onClose={onCancel}
      above
      className="empty-trash"
      actions={
        <>
          <button type="button" className="btn" autoFocus onClick={onCancel}>
            {translate("confirm.cancel")}
          </button>
          <button type="button" className="btn danger empty-confirm" onClick={onConfirm}>
            {translate("trash.emptyConfirm")}
          </button>
        </>
      }
    >
      <p>{translate("trash.emptyBody", { count, size })}</p>
    </DialogCard>
  );
}
