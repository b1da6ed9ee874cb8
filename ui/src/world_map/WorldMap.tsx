// The world map of the overview: the countries where located photos were
// taken, highlighted, with a caption that counts them. This module and its
// outlines are loaded the first time the overview is shown.

import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { COUNTRIES } from "./atlas";
import { MAP_VIEW_BOX, type Located, mark_countries } from "./countries";

// The marks of a photo list, kept while the list lives, so that coming back
// to the tab with the same reply does not mark its photos again.
const marks = new WeakMap<readonly Located[], ReturnType<typeof mark_countries>>();

function marks_of(photos: readonly Located[]): ReturnType<typeof mark_countries> {
  let found = marks.get(photos);
  if (!found) marks.set(photos, (found = mark_countries(COUNTRIES, photos)));
  return found;
}

export default function WorldMap({ photos }: { photos: readonly Located[] }) {
  useLanguage();
  const { visited, located } = marks_of(photos);
  if (located === 0) return <p className="map-none caption">{translate("stats.mapNone")}</p>;
  const caption =
    translate("stats.mapCountries", { count: visited.size }) +
    " · " +
    translate("stats.mapPhotos", { count: located });
  return (
    <figure className="world-map">
      <svg viewBox={MAP_VIEW_BOX} role="img" aria-label={caption}>
        {COUNTRIES.map((country) =>
          visited.has(country.index) ? (
            <path key={country.index} className="visited" d={country.path}>
              <title>{country.name}</title>
            </path>
          ) : (
            <path key={country.index} d={country.path} />
          ),
        )}
      </svg>
      <figcaption className="caption">{caption}</figcaption>
    </figure>
  );
}
