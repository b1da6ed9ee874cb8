// The core's rendering of a file through a filter, asked while `wanted` and
// kept per (filter, file): a reply for an earlier filter or file is dropped,
// and one that is already here is not asked for again.

import { useEffect, useState } from "react";
import { invoke } from "../transport";

export function useFilterPreview(wanted: boolean, file: string, filter: string | null, max: number): string | null {
  const key = filter + "\n" + file;
  const [got, set_got] = useState<{ key: string; path: string } | null>(null);
  const have = got?.key === key;
  useEffect(() => {
    if (!wanted || have || filter === null) return;
    let current = true;
    invoke<string>("filter_preview", { file, filter, max }).then(
      (path) => current && set_got({ key, path }),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [wanted, have, file, filter, max, key]);
  return have && got ? got.path : null;
}
