// The day key of an instant, as the core writes it, so that the page files a
// photo under the same day as the core's day records.

// The core keys days only within about 262,000 years of year 0 and gives
// every instant beyond that the empty key; the page must key the same days.
const MIN_YEAR = -262144;
const MAX_YEAR = 262143;
const DAY_MS = 86_400_000;
const MIN_DAY = Date.UTC(MIN_YEAR, 0, 1) / DAY_MS;
const MAX_DAY = Date.UTC(MAX_YEAR, 11, 31) / DAY_MS;

function pad(value: number, width: number): string {
  return String(value).padStart(width, "0");
}

/**
 * The local calendar date of a Unix time in seconds, written as the core
 * writes its day keys ("%Y-%m-%d" in the local time zone), so that a photo's
 * day in the page is the day record it belongs to. Years 0 to 9999 have four
 * digits; others carry a sign and at least four digits ("+10000-01-01",
 * "-0001-12-31").
 */
export function day_key(seconds: number): string {
  if (!Number.isFinite(seconds)) return "";
  const day = Math.floor(seconds / 86400);
  if (day < MIN_DAY || day > MAX_DAY) return "";
  const date = new Date(seconds * 1000);
  const year = date.getFullYear();
  if (Number.isNaN(year) || year < MIN_YEAR || year > MAX_YEAR) return "";
  const rest = "-" + pad(date.getMonth() + 1, 2) + "-" + pad(date.getDate(), 2);
  if (year >= 0 && year <= 9999) return pad(year, 4) + rest;
  return (year < 0 ? "-" : "+") + pad(Math.abs(year), 4) + rest;
}
