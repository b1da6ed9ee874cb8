#!/usr/bin/env bash
# Checks the C++ sources against .clang-format without changing them: every
# file under src/, tests/, bench/ and fuzz/ except the hand-laid ones listed in
# scripts/format-exceptions.txt. Prints clang-format's complaints and fails on any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t exceptions < <(grep -v '^#' scripts/format-exceptions.txt | grep -v '^$')
declare -A skip=()
for f in "${exceptions[@]}"; do skip[$f]=1; done
files=()
while IFS= read -r -d '' f; do
  f=${f#./}
  [[ -n ${skip[$f]:-} ]] || files+=("$f")
done < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
clang-format --dry-run --Werror "${files[@]}"
