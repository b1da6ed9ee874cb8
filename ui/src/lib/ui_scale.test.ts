import { describe, expect, it } from "vitest";
import {
  UiScale,
  type UiScaleSetting,
  type UiScaleShell,
  parse_ui_scale_setting,
  ui_scale_for,
  zoom_key_setting,
  zoom_step_down,
  zoom_step_up,
} from "./ui_scale";
import { memory_store } from "./memory_store";


describe("ui_scale_for", () => {
  it.each<[UiScaleSetting, number, number]>([
    ["auto", 1300, 1],
    ["auto", 1600, 1.2],
    ["auto", 1950, 1.5],
    ["auto", 3000, 1.5],
    ["1.5", 1100, 1.25],
    ["1.5", 1400, 1.5],
    ["1.5", 1000, 1.1],
    ["1.25", 1000, 1.1],
    // 1056 / 880 is 1.2 exactly on paper; binary rounding must not floor it to 1.15.
    ["1.5", 1056, 1.2],
    ["1", 2000, 1],
    ["1.5", 879, 1],
    ["auto", 600, 1],
  ])("%s at %d px gives %d", (setting, width, zoom) => {
    expect(ui_scale_for(setting, width)).toBe(zoom);
  });
});

describe("zoom steps", () => {
  it.each([
    [0, "1", "1"],
    [1, "1.25", "1"],
    [1.1, "1.25", "1"],
    [1.2, "1.25", "1"],
    [1.25, "1.5", "1"],
    [1.3, "1.5", "1.25"],
    [1.5, "1.5", "1.25"],
  ])("from zoom %d up is %s, down is %s", (zoom, up, down) => {
    expect(zoom_step_up(zoom)).toBe(up);
    expect(zoom_step_down(zoom)).toBe(down);
  });

  const key = (key: string, mods: Partial<{ ctrl: boolean; meta: boolean; alt: boolean }> = {}, code = "") => ({
    key,
    code,
    ctrlKey: !!mods.ctrl,
    metaKey: !!mods.meta,
    altKey: !!mods.alt,
  });

  it.each([
    ["Ctrl and = at 1", key("=", { ctrl: true }), 1, "1.25"],
    ["Ctrl and + at 1.2", key("+", { ctrl: true }), 1.2, "1.25"],
    ["Meta and - at 1.5", key("-", { meta: true }), 1.5, "1.25"],
    ["Ctrl and 0", key("0", { ctrl: true }), 1.25, "auto"],
    ["Ctrl and the Digit0 key on a layout that types another character", key("à", { ctrl: true }, "Digit0"), 1.5, "auto"],
    ["Ctrl and Numpad0", key("Insert", { ctrl: true }, "Numpad0"), 1.5, "auto"],
    ["Ctrl, Alt and -", key("-", { ctrl: true, alt: true }), 1.5, null],
    ["= alone", key("="), 1, null],
    ["Ctrl and another key", key("a", { ctrl: true }), 1, null],
  ])("%s gives %s", (_name, event, zoom, setting) => {
    expect(zoom_key_setting(event, zoom)).toBe(setting);
  });
});

function fake_shell(metrics = { width: 1100, height: 760, scaleFactor: 1 }) {
  const zooms: number[] = [];
  let resized: (size: { width: number; height: number }) => void = () => {};
  let scaled: (change: { scaleFactor: number; size: { width: number; height: number } }) => void = () => {};
  const shell: UiScaleShell = {
    window_metrics: async () => metrics,
    on_resized: async (handler) => void (resized = handler),
    on_scale_changed: async (handler) => void (scaled = handler),
    set_zoom: async (factor) => void zooms.push(factor),
  };
  return { shell, zooms, resize: (width: number) => resized({ width, height: 760 }), scale: (f: number, width: number) => scaled({ scaleFactor: f, size: { width, height: 760 } }) };
}

describe("UiScale", () => {
  it("reads an unknown stored setting as auto", () => {
    expect(parse_ui_scale_setting("2")).toBe("auto");
    expect(new UiScale(1000, memory_store({ "vallix-ui-scale": "2" })).setting).toBe("auto");
    expect(new UiScale(1000, memory_store({ "vallix-ui-scale": "1.25" })).setting).toBe("1.25");
  });

  it("follows the window's logical width through resizes and scale changes", async () => {
    const scale = new UiScale(500, memory_store({ "vallix-ui-scale": "1.5" }));
    const { shell, zooms, resize, scale: rescale } = fake_shell({ width: 2000, height: 1520, scaleFactor: 2 });
    let notified = 0;
    scale.subscribe(() => notified++);
    await scale.start(shell);
    expect(scale.current()).toBe(1.1);
    resize(2800);
    expect(scale.current()).toBe(1.5);
    // Moving to a screen of scale 1 with the same logical width keeps the zoom.
    rescale(1, 1400);
    expect(zooms).toEqual([1.1, 1.5]);
    expect(notified).toBe(2);
  });

  it("keeps the load-time width when the window cannot be asked, and ignores zoom failures", async () => {
    const scale = new UiScale(1600, memory_store());
    const failing: UiScaleShell = {
      window_metrics: () => Promise.reject("no window"),
      on_resized: () => Promise.reject("no events"),
      on_scale_changed: () => Promise.reject("no events"),
      set_zoom: () => Promise.reject("no zoom"),
    };
    await expect(scale.start(failing)).resolves.toBeUndefined();
    expect(scale.current()).toBe(1.2);
  });

  it("does nothing below 200 logical pixels, and reads 1 before the first application", () => {
    const scale = new UiScale(150, memory_store());
    scale.apply();
    expect(scale.current_zoom).toBe(0);
    expect(scale.current()).toBe(1);
  });

  it("stores the step of a zoom key and cancels its default action", async () => {
    const store = memory_store();
    const scale = new UiScale(1100, store);
    await scale.start(fake_shell().shell);
    let prevented = false;
    scale.handle_key({ key: "=", code: "Equal", ctrlKey: true, metaKey: false, altKey: false, preventDefault: () => (prevented = true) });
    expect(prevented).toBe(true);
    expect(store.data.get("vallix-ui-scale")).toBe("1.25");
    expect(scale.current()).toBe(1.25);
    scale.handle_key({ key: "0", code: "Digit0", ctrlKey: true, metaKey: false, altKey: false, preventDefault: () => {} });
    expect(store.data.get("vallix-ui-scale")).toBe("auto");
    expect(scale.current()).toBe(1);
  });
});
