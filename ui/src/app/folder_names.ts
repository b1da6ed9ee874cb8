// Names the frame makes from folder paths.

/** The text after the last "/" of a path, or the whole path when that is empty. */
export function folder_name(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return name || path;
}

