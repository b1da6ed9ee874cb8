// The toast after a move to the trash, with Undo, at the bottom centre.

import { translate } from "../i18n";

export function UndoToast({ count, onUndo }: { count: number; onUndo: () => void }) {
  return (
    <div className="toast undo-toast" role="status">
      <span>{translate("toast.moved", { count })}</span>
      <button type="button" className="link toast-undo" onClick={onUndo}>
        {translate("toast.undo")}
      </button>
    </div>
  );
}
