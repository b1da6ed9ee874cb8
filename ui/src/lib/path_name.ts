// The last component of a path, for naming a folder or a saved file to the user.

/** The text after the last "/" of a path, or the whole path when that is empty. */
export function path_name(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  return name || path;
}
