// A ref callback for a line that must be seen when it appears (an error
// under a form that scrolls): the dialog's body scrolls just far enough.

export function scroll_into_view(element: HTMLElement | null): void {
  element?.scrollIntoView?.({ block: "nearest" });
}
