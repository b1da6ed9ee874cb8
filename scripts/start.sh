#!/usr/bin/env bash
# Installs what is needed, builds Vallix and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${VALLIX_BUILD_DIR:-$root/build}
exec "$build/src/shell/vallix" "$@"
