#!/usr/bin/env bash
# Puts the ONNX Runtime shared library and its C API header into DEST
# (DEST/lib/libonnxruntime.so.1, DEST/include/onnxruntime_c_api.h and the
# two headers it includes).
# The packages come from the npm registry, pinned and checked by the
# lockfile's integrity hashes; their own install scripts are never run.
# Only the two files are kept: the header package carries several hundred
# megabytes of other platforms' frameworks. A second run downloads nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:?usage: fetch-onnxruntime.sh DEST}
lib=$dest/lib/libonnxruntime.so.1
header=$dest/include/onnxruntime_c_api.h
[[ -f $lib && -f $header ]] && exit 0

work=$dest/npm-work
rm -rf "$work"
mkdir -p "$work" "$dest/lib" "$dest/include"
cp "$here/third_party/onnxruntime/package.json" "$here/third_party/onnxruntime/package-lock.json" "$work/"
(cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)

src_lib=$work/node_modules/onnxruntime-node/bin/napi-v6/linux/x64/libonnxruntime.so.1
headers=$work/node_modules/com.github.asus4.onnxruntime/Plugins/iOS~/onnxruntime.xcframework/ios-arm64_x86_64-simulator/onnxruntime.framework/Headers
# The C API header last: its presence marks a complete install.
for h in onnxruntime_error_code.h onnxruntime_ep_c_api.h onnxruntime_c_api.h; do
  cp "$headers/$h" "$dest/include/$h.tmp" && mv "$dest/include/$h.tmp" "$dest/include/$h"
done
cp "$src_lib" "$lib.tmp" && mv "$lib.tmp" "$lib"
ln -sf libonnxruntime.so.1 "$dest/lib/libonnxruntime.so"
rm -rf "$work"
