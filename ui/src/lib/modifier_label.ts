// The text shown for the modifier of the zoom keys, as the user's keyboard
// names it: "Ctrl+" here, the command sign where the user agent names a Mac.

export function modifier_label(user_agent: string = typeof navigator === "undefined" ? "" : navigator.userAgent): string {
  return /Mac/.test(user_agent) ? "⌘" : "Ctrl+";
}
