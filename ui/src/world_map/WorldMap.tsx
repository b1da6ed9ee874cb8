// The world map of the overview: the countries where located photos were
// taken, highlighted, with a caption that counts them. This module and its
// outlines are loaded the first time the overview is shown.

import { useMemo } from "react";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { COUNTRIES } from "./atlas";
import { MAP_VIEW_BOX, type Located, mark_countries } from "./countries";

export default function WorldMap({ photos }: { photos: readonly Located[] }) {
  useLanguage();
  const { visited, located } = useMemo(() => mark_countries(COUNTRIES, photos), [photos]);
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
