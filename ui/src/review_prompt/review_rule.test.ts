import { describe, expect, it } from "vitest";
import { memory_store } from "../lib/memory_store";
import { read_review_state } from "../lib/preferences";
import { review_prompt_due, set_review_status } from "./review_rule";

const DAY = 86_400_000;
const START = Date.UTC(2026, 0, 1);

// Runs cleanups at the given days after START and tells which of them asked.
function asks_at(days: number[], store = memory_store()): number[] {
  return days.filter((day) => review_prompt_due(START + day * DAY, store));
}

describe("review_prompt_due", () => {
  it.each([
    // The first cleanup asks; the next two never do, whatever the dates.
    ["first cleanup only", [0, 30, 60], [0]],
    // From the fourth on, the first one a week after the last ask asks.
    ["a week after, at the fourth cleanup", [0, 1, 2, 7], [0, 7]],
    ["the fourth cleanup too early, the fifth late enough", [0, 1, 2, 6.9, 7], [0, 7]],
    // Three asks in all: the fourth never happens.
    ["three asks at most", [0, 1, 2, 8, 9, 10, 20, 21, 22, 40, 41, 42, 100, 200], [0, 8, 20]],
  ])("%s", (_name, days, expected) => {
    expect(asks_at(days)).toEqual(expected);
  });

  it("counts cleanups and asks in the stored state", () => {
    const store = memory_store();
    review_prompt_due(START, store);
    review_prompt_due(START + DAY, store);
    expect(read_review_state(store)).toEqual({ status: "pending", cleanups: 1, asks: 1, lastAsked: START });
  });

  it.each(["done", "never"] as const)("never asks again once the status is %s, and writes nothing", (status) => {
    const store = memory_store();
    expect(review_prompt_due(START, store)).toBe(true);
    set_review_status(status, store);
    const stored = store.data.get("vallix-review");
    expect(asks_at([30, 60, 90, 120], store)).toEqual([]);
    expect(store.data.get("vallix-review")).toBe(stored);
    expect(read_review_state(store)).toEqual({ status, cleanups: 0, asks: 1, lastAsked: START });
  });

  it("takes an unparsable stored value as the initial state", () => {
    const store = memory_store({ "vallix-review": "{not json" });
    expect(review_prompt_due(START, store)).toBe(true);
    expect(read_review_state(store)).toEqual({ status: "pending", cleanups: 0, asks: 1, lastAsked: START });
  });
});
