// The prepared countries of the world map: the Natural Earth 1:110m admin-0
// outlines of world-atlas (ISC licence), carried inside this module and
// prepared once, when the module loads. Only the map module imports this, so
// the page's start does not pay for the data.

import atlas from "world-atlas/countries-110m.json";
import { prepare_countries, type Topology } from "./countries";

export const COUNTRIES = prepare_countries(atlas as unknown as Topology);
