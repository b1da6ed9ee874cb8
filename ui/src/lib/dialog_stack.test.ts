import { expect, it } from "vitest";
import { is_top_dialog, push_dialog } from "./dialog_stack";
import { modifier_label } from "./modifier_label";

it("gives Escape to the dialog opened last, and back to the one below when it closes", () => {
  const settings = {};
  const confirmation = {};
  const close_settings = push_dialog(settings);
  const close_confirmation = push_dialog(confirmation);
  expect([is_top_dialog(settings), is_top_dialog(confirmation)]).toEqual([false, true]);
  close_confirmation();
  expect(is_top_dialog(settings)).toBe(true);
  close_settings();
  expect(is_top_dialog(settings)).toBe(false);
});

it("names the zoom keys' modifier as the keyboard does", () => {
  expect(modifier_label("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15")).toBe("Ctrl+");
  expect(modifier_label("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15")).toBe("⌘");
});
