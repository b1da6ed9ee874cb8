// What the export and open-project dialogs decide without drawing anything:
// the project's suggested name, when "Export…" and "Open" can be pressed,
// which lines an estimate, an export and an import show, and how a core
// error is told to the user.

import { translate } from "../i18n";
import { format_bytes } from "../lib/format";

export type ExportMode = "project" | "thumbnails" | "originals";
export const EXPORT_MODES: readonly ExportMode[] = ["project", "thumbnails", "originals"];

/** The one filter of the project file dialogs. */
export const PROJECT_FILTERS = [{ name: "Vallix project", extensions: ["vallix"] }];

export interface SkipCounts {
  library: number;
  unsafe_name: number;
  outside_roots: number;
}

/** export_estimate's reply. */
export interface ExportEstimate {
  photos: number;
  bytes: number;
  skipped: SkipCounts;
}

/** export_project's reply. */
export interface ExportResult {
  path: string;
  bytes: number;
  photos: number;
  encrypted: boolean;
  skipped: SkipCounts;
}

/** peek_project's reply. */
export interface ProjectPeek {
  encrypted: boolean;
  has_thumbnails: boolean;
  has_originals: boolean;
  photos: number;
  bytes: number;
}

/** import_project's reply. */
export interface ImportResult {
  name: string;
  photos: number;
  resolved: number;
  relocated: number;
  missing: number;
  restored: number;
  kept_existing: number;
  encrypted: boolean;
}

/** The last component of a path, split at "/" or "\" (empty for a path ending in one). */
export function last_component(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1];
}

/** The last scanned folder's name when there was exactly one, else "vallix-project". */
export function suggested_project_name(last_folders: readonly string[] | null): string {
  if (last_folders && last_folders.length === 1) {
    const name = last_component(last_folders[0]);
    if (name) return name;
  }
  return "vallix-project";
}

export interface PasswordPair {
  protect: boolean;
  password: string;
  again: string;
}

/** The mismatch line shows once the second field holds something else than the first. */
export function passwords_differ({ protect, password, again }: PasswordPair): boolean {
  return protect && again !== "" && again !== password;
}

/** "Export…" is pressable when not writing and, with protection on, with two equal non-empty passwords. */
export function can_export(pair: PasswordPair, writing: boolean): boolean {
  if (writing) return false;
  return !pair.protect || (pair.password !== "" && pair.password === pair.again);
}

/** "N photos · about S". */
export function estimate_text(estimate: ExportEstimate, locale: string): string {
  return translate("project.export.estimate", { count: estimate.photos, size: format_bytes(estimate.bytes, locale) });
}

/**
 * The lines that say which photos an export leaves out, one per reason that
 * applies: from a photo library, outside the scanned folders, or with a
 * name that other computers could not use.
 */
export function skipped_lines(skipped: SkipCounts): string[] {
  const lines: string[] = [];
  if (skipped.library > 0) lines.push(translate("project.export.skippedLibrary", { count: skipped.library }));
  if (skipped.outside_roots > 0)
    lines.push(translate("project.export.skippedOutside", { count: skipped.outside_roots }));
  if (skipped.unsafe_name > 0) lines.push(translate("project.export.skippedUnsafe", { count: skipped.unsafe_name }));
  return lines;
}

/** What a project file holds, in one line. */
export function peek_description(peek: ProjectPeek): string {
  if (peek.has_originals) return translate("project.open.withOriginals");
  if (peek.has_thumbnails) return translate("project.open.withThumbnails");
  return translate("project.open.findingsOnly");
}

/**
 * A file that peek_project refuses. A project of a newer format is a project
 * file all the same: it says so, with the core's own words on the versions.
 */
export function peek_failure_lines(error: string): string[] {
  if (/newer Vallix/i.test(error)) return [translate("project.open.newer"), error];
  return [translate("project.open.notAProject")];
}

/** An import that failed: the only core text with "password" in it is the wrong-password one. */
export function import_failure_text(error: string): string {
  return error.includes("password") ? translate("project.open.wrongPassword") : translate("project.open.failed");
}

export interface ResultLine {
  text: string;
  warning?: boolean;
}

/** The lines of an import's result: the name and count, then whatever was restored, kept, found or missed. */
export function import_result_lines(result: ImportResult): ResultLine[] {
  const lines: ResultLine[] = [
    { text: translate("project.open.doneBody", { name: result.name, count: result.photos }) },
  ];
  if (result.restored > 0) lines.push({ text: translate("project.open.restored", { count: result.restored }) });
  if (result.kept_existing > 0)
    lines.push({ text: translate("project.open.keptExisting", { count: result.kept_existing }) });
  if (result.relocated > 0) lines.push({ text: translate("project.open.relocated", { count: result.relocated }) });
  if (result.missing > 0)
    lines.push({ text: translate("project.open.missing", { count: result.missing }), warning: true });
  return lines;
}
