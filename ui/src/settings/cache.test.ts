import { afterEach, describe, expect, it } from "vitest";
import { set_core } from "../transport";
import { fails, fake_core } from "../transport/fake_core";
import { cache_totals, clear_and_measure } from "./cache";

afterEach(() => set_core(null));

const usage = (previews_bytes: number, previews_files: number, scans_bytes: number, scans_files: number) => ({
  previews_bytes,
  previews_files,
  scans_bytes,
  scans_files,
});

describe("cache_totals", () => {
  it.each([
    [null, { bytes: 0, files: 0 }],
    [usage(0, 0, 0, 0), { bytes: 0, files: 0 }],
    [usage(1000, 2, 500, 1), { bytes: 1500, files: 3 }],
  ])("%j", (value, totals) => {
    expect(cache_totals(value)).toEqual(totals);
  });
});

describe("clear_and_measure", () => {
  it("frees what was measured before removing and reads the new usage", async () => {
    const fake = fake_core({ clear_cache: () => usage(9000, 4, 1000, 1), cache_usage: () => usage(0, 0, 0, 0) });
    await expect(clear_and_measure()).resolves.toEqual({ freed: 10000, usage: usage(0, 0, 0, 0) });
    expect(fake.names()).toEqual(["clear_cache", "cache_usage"]);
  });

  it.each([
    ["clearing", { clear_cache: fails("Permission denied (os error 13)"), cache_usage: () => usage(0, 0, 0, 0) }],
    ["measuring again", { clear_cache: () => usage(1, 1, 0, 0), cache_usage: fails("boom") }],
  ])("fails when %s fails", async (_step, answers) => {
    fake_core(answers);
    await expect(clear_and_measure()).rejects.toBeTypeOf("string");
  });
});
