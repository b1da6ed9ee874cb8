// The open modal dialogs, in the order they opened. Escape belongs to the
// topmost one only: a confirmation opened over another dialog closes alone.

const open: object[] = [];

/** Registers an open dialog; the returned function unregisters it. */
export function push_dialog(dialog: object): () => void {
  open.push(dialog);
  return () => {
    const at = open.lastIndexOf(dialog);
    if (at >= 0) open.splice(at, 1);
  };
}

export function is_top_dialog(dialog: object): boolean {
  return open.length > 0 && open[open.length - 1] === dialog;
}

/** Whether any modal dialog is open (the page's own keys then stay out of the way). */
export function any_dialog_open(): boolean {
  return open.length > 0;
}
