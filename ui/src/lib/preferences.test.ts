import { describe, expect, it } from "vitest";
import {
  INITIAL_REVIEW_STATE,
  type PreferenceStore,
  read_guide_seen,
  read_last_folders,
  read_review_state,
  read_theme_choice,
  write_pref,
} from "./preferences";
import { apply_theme } from "./theme";
import { memory_store } from "./memory_store";

function store_with(key: string, value: string | null) {
  return memory_store({ [key]: value });
}

describe("stored preferences", () => {
  it.each([
    [null, null],
    ["not json", null],
    ['{"a": 1}', null],
    ['["/a", 2]', null],
    ['["/photos/2024", "/mnt/card"]', ["/photos/2024", "/mnt/card"]],
  ])("last folders %s read as %j", (value, folders) => {
    expect(read_last_folders(store_with("vallix-last-folders", value))).toEqual(folders);
  });

  it.each([
    [null, INITIAL_REVIEW_STATE],
    ["{", INITIAL_REVIEW_STATE],
    ['{"status":"maybe","cleanups":0,"asks":0,"lastAsked":0}', INITIAL_REVIEW_STATE],
    ['{"status":"done","cleanups":2,"asks":1,"lastAsked":17}', { status: "done", cleanups: 2, asks: 1, lastAsked: 17 }],
  ])("review state %s", (value, state) => {
    expect(read_review_state(store_with("vallix-review", value))).toEqual(state);
  });

  it("reads the theme and the guide flag with their defaults", () => {
    expect(read_theme_choice(store_with("vallix-theme", null))).toBe("auto");
    expect(read_theme_choice(store_with("vallix-theme", "sepia"))).toBe("auto");
    expect(read_theme_choice(store_with("vallix-theme", "dark"))).toBe("dark");
    expect(read_guide_seen(store_with("vallix-guide-seen", "1"))).toBe(true);
    expect(read_guide_seen(store_with("vallix-guide-seen", "yes"))).toBe(false);
  });

  it("survives a store that throws", () => {
    const broken: PreferenceStore = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("full");
      },
      removeItem: () => {},
    };
    expect(read_theme_choice(broken)).toBe("auto");
    expect(() => write_pref("vallix-ui-scale", "1.5", broken)).not.toThrow();
  });
});

describe("apply_theme", () => {
  it("removes data-theme for auto, sets it otherwise, and stores the choice", () => {
    const attributes = new Map<string, string>();
    const root = {
      setAttribute: (name: string, value: string) => void attributes.set(name, value),
      removeAttribute: (name: string) => void attributes.delete(name),
    };
    const store = store_with("vallix-theme", null);
    apply_theme("light", root, store);
    expect(attributes.get("data-theme")).toBe("light");
    apply_theme("auto", root, store);
    expect(attributes.has("data-theme")).toBe(false);
    expect(store.data.get("vallix-theme")).toBe("auto");
  });
});
