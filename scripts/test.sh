#!/usr/bin/env bash
# Installs what is needed, builds Vallix and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The house rules first, since they fail in seconds: no include crosses the
# layers, and the C++ sources keep their layout.
python3 "$root/scripts/check-layers.py"
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh"
build=${VALLIX_BUILD_DIR:-$root/build}
cd "$build"
# A test that fails is run once more before the run counts as failed: the
# real-window tests drive WebKit under Xvfb, where a loaded machine can make a
# font or page load miss its time. A test that fails twice still fails.
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 --repeat until-pass:2
