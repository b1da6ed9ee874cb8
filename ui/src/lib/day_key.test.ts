// The page's day keys must be the core's, or a photo would open under another
// day than the day record it was counted in. The core writes "%Y-%m-%d" of
// localtime_r; here every key is checked against glibc's own formatting of
// the same instants (date -f), in two zones chosen for their edges:
// Kiritimati is 14 hours ahead of UTC and skipped 31 December 1994, and
// St. John's is a half-hour zone whose clocks changed at 00:01 until 2011.

import { execFileSync } from "node:child_process";
import { afterAll, describe, expect, it } from "vitest";
import { day_key } from "./day_key";

const original_tz = process.env.TZ;
afterAll(() => {
  if (original_tz === undefined) delete process.env.TZ;
  else process.env.TZ = original_tz;
});

function use_zone(zone: string, offset_at_epoch_minutes: number): void {
  process.env.TZ = zone;
  // Node rereads the zone when TZ is assigned; make sure it did.
  expect(new Date(0).getTimezoneOffset()).toBe(offset_at_epoch_minutes);
}

function glibc_day_keys(zone: string, seconds: number[]): string[] {
  const input = seconds.map((s) => "@" + s).join("\n") + "\n";
  const output = execFileSync("date", ["-f", "-", "+%Y-%m-%d"], { input, env: { ...process.env, TZ: zone } });
  return output.toString().trim().split("\n");
}

// Instants on both sides of local midnight around the given days, and a
// spread of instants over 1902 to 2199 from a fixed seed.
function instants(zone_midnights: number[]): number[] {
  const out: number[] = [];
  for (const midnight of zone_midnights)
    for (const delta of [-3601, -1801, -61, -1, 0, 1, 59, 60, 61, 1799, 1800, 3600])
      out.push(midnight + delta);
  let seed = 20240501;
  for (let i = 0; i < 4000; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    out.push(-2145916800 + Math.floor((seed / 2147483648) * 9_600_000_000));
  }
  return out;
}

const day = 86400;

describe("day_key", () => {
  it("matches the core in Pacific/Kiritimati", () => {
    use_zone("Pacific/Kiritimati", 640);
    // Local midnights: around the skipped day (UTC-10 until 1994-12-31, then UTC+14), and today's rule.
    const midnights = [
      Date.UTC(1994, 11, 30, 10) / 1000,
      Date.UTC(1994, 11, 31, 10) / 1000,
      Date.UTC(1994, 11, 31, 10) / 1000 - day,
      Date.UTC(2024, 3, 30, 10) / 1000,
      Date.UTC(1979, 9, 1, 10, 40) / 1000,
    ];
    const seconds = instants(midnights);
    expect(seconds.map(day_key)).toEqual(glibc_day_keys("Pacific/Kiritimati", seconds));
    // The core's own table: one second before midnight UTC on 1 May 2024 is already 1 May here.
    expect(day_key(1714521600 - 1)).toBe("2024-05-01");
  });

  it("matches the core in America/St_Johns", () => {
    use_zone("America/St_Johns", 210);
    const midnights = [
      // Clocks moved at 00:01 local time in 1988 to 2010; since 2011 at 02:00.
      Date.UTC(1988, 3, 3, 3, 30) / 1000,
      Date.UTC(1988, 9, 30, 2, 30) / 1000,
      Date.UTC(2010, 2, 14, 3, 30) / 1000,
      Date.UTC(2010, 10, 7, 2, 30) / 1000,
      Date.UTC(2024, 2, 10, 3, 30) / 1000,
      Date.UTC(2024, 10, 3, 2, 30) / 1000,
      Date.UTC(2024, 4, 1, 2, 30) / 1000,
      Date.UTC(2024, 11, 31, 3, 30) / 1000,
    ];
    const seconds = instants(midnights);
    expect(seconds.map(day_key)).toEqual(glibc_day_keys("America/St_Johns", seconds));
    expect(day_key(1714521600 + 2 * 3600)).toBe("2024-04-30");
    expect(day_key(1714521600 + 3 * 3600)).toBe("2024-05-01");
  });

  it("writes far years as the core does", () => {
    use_zone("UTC", 0);
    expect(day_key(0)).toBe("1970-01-01");
    expect(day_key(-1)).toBe("1969-12-31");
    expect(day_key(253402300800)).toBe("+10000-01-01");
    expect(day_key(-62135596800 - day)).toBe("0000-12-31");
    expect(day_key(-62167219200 - 1)).toBe("-0001-12-31");
    // The core keys no instant beyond its calendar's last day.
    expect(day_key(8210298412800 - 1)).toBe("+262143-12-31");
    expect(day_key(8210298412800)).toBe("");
    expect(day_key(Number.MAX_SAFE_INTEGER)).toBe("");
    expect(day_key(Number.NaN)).toBe("");
  });
});
