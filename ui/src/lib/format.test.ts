import { describe, expect, it } from "vitest";
import { cached_formatter, format_bytes, format_date, format_day_title, format_number, format_percent } from "./format";

describe("format_bytes", () => {
  it.each([
    [0, "0 byte"],
    [999, "999 byte"],
    [1000, "1 kB"],
    // 999.999 kB is below 1000, so it stays in kilobytes, without fraction digits from 100 on.
    [999_999, "1,000 kB"],
    [1_250_000, "1.3 MB"],
    [150_000_000, "150 MB"],
    // Gigabytes are the largest unit.
    [2e12, "2,000 GB"],
  ])("%d bytes read %s in English", (bytes, text) => {
    expect(format_bytes(bytes, "en")).toBe(text);
  });

  it("writes the number in the interface language", () => {
    expect(format_bytes(1_250_000, "de")).toBe("1,3 MB");
  });
});

describe("the other formatters", () => {
  it("writes percentages without fraction digits", () => {
    expect(format_percent(1.25, "en")).toBe("125%");
    expect(format_percent(0.875, "en")).toBe("88%");
  });

  it("groups the digits of counters by the language", () => {
    expect(format_number(12000, "en")).toBe("12,000");
    expect(format_number(12000, "de")).toBe("12.000");
  });

  it("gives no date for time 0 or an absent time", () => {
    expect(format_date(0, "en")).toBe("");
    expect(format_date(undefined, "en")).toBe("");
    expect(format_date(1714564800, "en")).toMatch(/2024/);
  });

  it("titles a day by its own date at local noon, whatever the zone", () => {
    expect(format_day_title("2024-05-01", "en")).toBe("Wednesday, May 1, 2024");
    expect(format_day_title("2024-05-01", "ja")).toBe("2024年5月1日水曜日");
    // Years below 100 are not read as 19xx.
    expect(format_day_title("0050-03-01", "en")).toMatch(/\b50$/);
    expect(format_day_title("", "en")).toBe("");
    expect(format_day_title("not a day", "en")).toBe("");
  });

  it("builds each formatter once per locale and options", () => {
    const first = cached_formatter("number", "fr", { style: "percent" });
    expect(cached_formatter("number", "fr", { style: "percent" })).toBe(first);
    expect(cached_formatter("number", "es", { style: "percent" })).not.toBe(first);
  });
});
