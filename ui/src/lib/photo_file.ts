// Whether a photo's file is on this computer. A photo of an imported project
// whose file was not found keeps its findings (groups, bad-shot scores, the
// thumbnail the project carried), but nothing can be done to its file: it
// cannot be moved to the trash, copied, filtered, cropped or shown in a
// folder, so those actions are not offered for it.

import type { Photo } from "./core_types";

export function has_file(photo: Pick<Photo, "missing">): boolean {
  return !photo.missing;
}
