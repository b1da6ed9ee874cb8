import { describe, expect, it } from "vitest";
import { parse_in_slices } from "./sliced_parse";

const no_pause = () => Promise.resolve();

// The same value as JSON.parse, member order included.
async function same_as_parse(text: string, slice: number) {
  const value = await parse_in_slices(text, slice, no_pause);
  expect(JSON.stringify(value)).toBe(JSON.stringify(JSON.parse(text)));
  expect(value).toEqual(JSON.parse(text));
}

describe("parse_in_slices", () => {
  it.each([
    ["plain values", '[true,false,null,0,-1.5e3,"x",{}, [] ,{"a":[]}]'],
    ["brackets, commas and quotes inside texts", '{"p":["a]b","c}{,d","\\"],[\\\\","\\\\"],"q\\"}":{"r":"[{"}}'],
    ["escaped backslashes before a closing quote", '["\\\\\\\\","a\\\\","\\\\\\"x\\\\"]'],
    ["characters outside the basic plane and escapes", '["\\ud83d\\ude00 😀 ü","\\u0000\\n\\t"]'],
    ["white space everywhere", ' \n{ "a" : [ 1 , { "b" : "c" } ] ,\t"d" : null } \r\n'],
    ["a lone top-level text and number", '"just text"'],
    ["number at the top", " 42 "],
    ["repeated keys keep the first place and the last value", '{"a":1,"b":[1,2,3,4,5,6],"a":2}'],
    ["numeric keys move first as in any object", '{"z":1,"10":[1,2,3,4,5],"2":3}'],
    ["a key named __proto__ stays a member", '{"__proto__":{"x":[1,2,3,4,5,6,7]},"y":1}'],
  ])("%s", async (_name, text) => {
    for (const slice of [1, 4, 16, 1 << 18]) await same_as_parse(text, slice);
    const proto = (await parse_in_slices('{"__proto__":{"x":[1,2,3,4,5,6,7]}}', 2, no_pause)) as object;
    expect(Object.getPrototypeOf(proto)).toBe(Object.prototype);
  });

  it("reads a long regroup reply in many slices, with turns between them", async () => {
    const photos = Array.from({ length: 3000 }, (_, i) => ({
      path: `/p/${i} "q" [x],{y}.jpg`,
      size: i * 1000,
      bad_shot: i % 7 === 0 ? { blur: 0.75, faces: [{ x: 1 }, { x: 2 }] } : null,
      day_key: "2024-01-0" + (i % 9),
    }));
    const groups = Array.from({ length: 500 }, (_, g) => ({ indices: [g * 2, g * 2 + 1], suggested: 0, kind: "exact", reason: null }));
    const text = JSON.stringify([true, { photos, groups, reclaimable_bytes: 12, total_files: photos.length }]);
    let pauses = 0;
    let now = 0;
    const real_now = performance.now;
    // Every slice counts as a long stretch of work, so each one is followed by a turn.
    performance.now = () => (now += 100);
    try {
      const value = await parse_in_slices(text, 4096, async () => void (pauses += 1));
      expect(JSON.stringify(value)).toBe(text);
    } finally {
      performance.now = real_now;
    }
    expect(pauses).toBeGreaterThan(text.length / 4096 / 2);
  });

  it.each([["[1,2"], ['{"a" 1}'], ['["a",]'], ["[1] x"], [""], ['{"a":[1,2,3,4,5,6,7,8],}'], ['"open']])(
    "fails on %j as JSON.parse does",
    async (text) => {
      expect(() => JSON.parse(text)).toThrow(SyntaxError);
      await expect(parse_in_slices(text, 2, no_pause)).rejects.toThrow(SyntaxError);
    },
  );
});
