// The seven interface languages, in the order of the language menu, each
// with the name the menu shows for it (always in that language itself).

export const LANGUAGES = [
  { code: "en", label: "English" },
  { code: "fr", label: "Français" },
  { code: "es", label: "Español" },
  { code: "de", label: "Deutsch" },
  { code: "ja", label: "日本語" },
  { code: "zh", label: "简体中文" },
  { code: "pt", label: "Português (Brasil)" },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]["code"];

export const LANGUAGE_CODES: readonly LanguageCode[] = LANGUAGES.map((language) => language.code);

export function is_language_code(code: string): code is LanguageCode {
  return (LANGUAGE_CODES as readonly string[]).includes(code);
}

/**
 * The language to start in: the stored choice when there is one (even an
 * unsupported one, which the lookup then turns into English); else the first
 * code the browser language begins with, so "pt-PT" gives the Brazilian
 * table and "zh-TW" the Simplified one; else English.
 */
export function choose_language(stored: string | null, browser_language: string | undefined): string {
  if (stored) return stored;
  const browser = (browser_language ?? "").toLowerCase();
  return LANGUAGE_CODES.find((code) => browser.startsWith(code)) ?? "en";
}
