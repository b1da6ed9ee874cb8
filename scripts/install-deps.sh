#!/usr/bin/env bash
# Installs every system package the build and the tests need on Debian 12.
# Safe to run again: apt skips what is already installed, and the package
# index is refreshed only when a package is actually missing.
#
#   install-deps.sh [--bench | --train]
#
# --bench adds the photographs of Debian's wallpaper packages, which
# bench/make_grouping_corpus.py turns into the grouping recall corpus.
# --train adds what training the similarity model again needs
# (tools/similarity_model/): PyTorch, torchvision, and the wallpaper packages
# it trains on and calibrates with. The test command never asks for it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev libwebp-dev libheif-dev
  zlib1g-dev libdeflate-dev libsodium-dev libargon2-dev libicu-dev libtbb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nodejs npm
  xvfb xauth webkit2gtk-driver dbus dbus-x11 strace util-linux locales
  imagemagick libimage-exiftool-perl libheif-examples webp libjpeg-turbo-progs
  python3 python3-onnx python3-numpy python3-skimage python3-pil python3-gi gir1.2-glib-2.0
  fonts-noto-cjk python3-fonttools python3-brotli
  python3-nacl python3-argon2 python3-cbor2
)
case "${1:-}" in
  "") ;;
  --bench) packages+=(mate-backgrounds ukui-wallpapers) ;;
  --train)
    packages+=(python3-torch python3-torchvision fonts-dejavu-core mate-backgrounds ukui-wallpapers
      lomiri-wallpapers lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 gnome-backgrounds
      plasma-workspace-wallpapers lxqt-themes)
    ;;
  *) echo "usage: $0 [--bench | --train]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # node and npm may come from elsewhere on a developer machine; accept them as they are.
  if [[ $p == nodejs || $p == npm ]] && command -v "${p/nodejs/node}" >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A Turkish locale, in which the C library lower-cases "I" differently: the
# grouping tests check that file stems are lower-cased by Unicode's own rules
# whatever the process locale. A German one, whose decimal separator is a
# comma: the LUT tests check that numbers are read the same in it.
for wanted in tr_TR de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^${wanted}\.utf-\?8\$"; then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO=sudo
    $SUDO localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8"
  fi
done
