// The covers of a card: four square tiles in a row, pictures loaded lazily;
// a card with fewer covers keeps the empty tiles, so every card has one height.

import { file_src } from "../transport";

export function CoverTiles({ covers }: { covers: readonly string[] }) {
  return (
    <div className="covers">
      {[0, 1, 2, 3].map((i) =>
        covers[i] ? (
          <img key={i} src={file_src(covers[i])} alt="" loading="lazy" decoding="async" />
        ) : (
          <span key={i} className="cover-blank" />
        ),
      )}
    </div>
  );
}
