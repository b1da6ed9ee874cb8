#!/usr/bin/env bash
# Builds the web interface and turns its output into C source that embeds it.
#   build-ui.sh UI_SOURCE_DIR OUT_DIR
# Writes OUT_DIR/dist (the built files), OUT_DIR/ui.gresource.xml and
# OUT_DIR/ui_resources.c (the files as a GResource under /com/vallix/app/ui).
# The packages come from ui/'s lockfile, installed beforehand by the build.
set -euo pipefail
ui=${1:?usage: build-ui.sh UI_SOURCE_DIR OUT_DIR}
out=${2:?usage: build-ui.sh UI_SOURCE_DIR OUT_DIR}
dist=$out/dist
mkdir -p "$out"

cd "$ui"
./node_modules/.bin/tsc --noEmit -p tsconfig.json
VALLIX_UI_OUT_DIR=$dist ./node_modules/.bin/vite build --logLevel warn

# Text files are stored compressed; fonts and images are compressed already.
xml=$out/ui.gresource.xml.tmp
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<gresources>'
  echo '  <gresource prefix="/com/vallix/app/ui">'
  (cd "$dist" && find . -type f | LC_ALL=C sort | sed 's|^\./||') | while IFS= read -r f; do
    case $f in
      *.html|*.js|*.css|*.json|*.svg|*.txt|*.map) echo "    <file compressed=\"true\">$f</file>" ;;
      *) echo "    <file>$f</file>" ;;
    esac
  done
  echo '  </gresource>'
  echo '</gresources>'
} >"$xml"
mv "$xml" "$out/ui.gresource.xml"
glib-compile-resources --sourcedir="$dist" --target="$out/ui_resources.c.tmp" --generate-source \
  --c-name vallix_ui --manual-register "$out/ui.gresource.xml"
mv "$out/ui_resources.c.tmp" "$out/ui_resources.c"
