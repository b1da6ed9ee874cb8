// Names the frame makes from folder paths.

/** The text after the last "/" of a path, or the whole path when that is empty. */
export function folder_name(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return name || path;
}

/** The name suggested for an export: the last component of the single last folder. */
export function export_name(folders: string[] | null): string {
  if (!folders || folders.length !== 1) return "vallix-project";
  const parts = folders[0].split(/[/\\]/).filter(Boolean);
  return parts[parts.length - 1] ?? "vallix-project";
}
