// Formatters for sizes, percentages, dates and day titles, shared by every view.
//
// Every formatter takes the active interface language ("en", "pt", ...) as
// its locale, never the system's, so a German interface writes German numbers
// on an English desktop. Intl formatters are costly to build and the views
// format thousands of values while scrolling, so they are built once per
// (kind, locale, options) and kept for the life of the page.

type DateOptions = Intl.DateTimeFormatOptions;
type NumberOptions = Intl.NumberFormatOptions;

const formatters = new Map<string, Intl.DateTimeFormat | Intl.NumberFormat>();

/** The page-wide formatter for these options, built on first use and never dropped. */
export function cached_formatter(kind: "date", locale: string, options: DateOptions): Intl.DateTimeFormat;
export function cached_formatter(kind: "number", locale: string, options: NumberOptions): Intl.NumberFormat;
export function cached_formatter(
  kind: "date" | "number",
  locale: string,
  options: DateOptions | NumberOptions,
): Intl.DateTimeFormat | Intl.NumberFormat {
  const key = kind + " " + locale + " " + JSON.stringify(options);
  let formatter = formatters.get(key);
  if (!formatter) {
    formatter =
      kind === "date"
        ? new Intl.DateTimeFormat(locale, options as DateOptions)
        : new Intl.NumberFormat(locale, options as NumberOptions);
    formatters.set(key, formatter);
  }
  return formatter;
}

const BYTE_UNITS = ["byte", "kilobyte", "megabyte", "gigabyte"] as const;

/**
 * A byte size in decimal units (1000, not 1024), up to gigabytes: 999 stays
 * in bytes, 1,250,000 is 1.3 MB, and 2e12 is 2,000 GB. One fraction digit at
 * most, none for bytes or from 100 on. 999,999 is 999.999 kB, which is below
 * 1000 and so stays in kilobytes, shown as 1,000 kB.
 */
export function format_bytes(bytes: number, locale: string): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1000 && unit < BYTE_UNITS.length - 1) {
    value /= 1000;
    unit += 1;
  }
  const digits = unit === 0 || value >= 100 ? 0 : 1;
  return cached_formatter("number", locale, {
    style: "unit",
    unit: BYTE_UNITS[unit],
    maximumFractionDigits: digits,
  }).format(value);
}

/** A fraction as a whole percentage: 1.25 is 125 %. */
export function format_percent(fraction: number, locale: string): string {
  return cached_formatter("number", locale, { style: "percent", maximumFractionDigits: 0 }).format(fraction);
}

/** Counters and other plain numbers, with the language's digit grouping. */
export function format_number(value: number, locale: string): string {
  return cached_formatter("number", locale, {}).format(value);
}

/** The medium date of a Unix time in seconds; empty when the time is 0 or absent. */
export function format_date(seconds: number | null | undefined, locale: string): string {
  if (!seconds) return "";
  return cached_formatter("date", locale, { dateStyle: "medium" }).format(new Date(seconds * 1000));
}

const DAY_KEY = /^([+-]?\d{4,})-(\d{2})-(\d{2})$/;

/**
 * The full date (weekday, day, month, year) of a day key. It is taken at
 * local noon of that day, so that no time-zone offset moves it to a
 * neighbouring date. An empty or malformed key gives an empty text.
 */
export function format_day_title(key: string, locale: string): string {
  const match = DAY_KEY.exec(key);
  if (!match) return "";
  const noon = new Date(2000, 0, 1, 12, 0, 0);
  // setFullYear, not the constructor: the constructor reads years 0 to 99 as 1900 to 1999.
  noon.setFullYear(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  if (Number.isNaN(noon.getTime())) return "";
  return cached_formatter("date", locale, { dateStyle: "full" }).format(noon);
}
