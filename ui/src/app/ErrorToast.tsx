// The error of a move to the trash, an undo or a send, at the bottom of the
// window where the undo toast would have been: the person may be scrolled far
// down the results, or in a day's grid or the viewer, when the move fails.
// It stays until closed, or until the results it speaks of are replaced.

import { translate } from "../i18n";

export function ErrorToast({ message, onClose }: { message: string; onClose: () => void }) {
  return (
    <div className="toast error-toast" role="alert">
      <span className="error">{message}</span>
      <button type="button" className="toast-close" aria-label={translate("actions.close")} title={translate("actions.close")} onClick={onClose}>
        ✕
      </button>
    </div>
  );
}
