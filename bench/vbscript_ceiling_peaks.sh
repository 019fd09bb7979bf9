#!/usr/bin/env bash
# The peak resident size of scripts whose one statement would build a value
# far past the ceiling on script values (256 MB, the default): each must
# stop with error 7, and the process must stay below 450 MB at its peak
# (the ceiling and what the engine itself needs).
# Usage: bench/vbscript_ceiling_peaks.sh [BUILD]  (a Release build with
# -DCLAVO_TESTS=ON, for tests/vbscript/vbs_run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runner="$build/tests/vbscript/vbs_run"
[ -x "$runner" ] || { echo "build $runner first (Release, -DCLAVO_TESTS=ON)" >&2; exit 1; }
limit_mb=450
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each entry: a name, |, the script.
scripts=(
  'escape|x = Escape(String(60000000, ChrW(&H4E00)))'
  'join_split|x = Join(Split(String(50000000, ","), ","), String(100, "z"))'
  'split|x = Split(String(60000000, ","), ",")'
  'replace|x = Replace(String(100000, "a"), "a", String(100000, "b"))'
  'regexp_execute|Set re = New RegExp : re.Global = True : re.Pattern = "." : Set m = re.Execute(String(60000000, "a"))'
  'concat_loop|s = Space(1000000) : Do : s = s & s : Loop'
)
failed=0
printf '%-16s %-10s %s\n' script peak_mb error
for entry in "${scripts[@]}"; do
  name=${entry%%|*}
  printf "%s\n" "${entry#*|}" >"$work/$name.vbs"
  /usr/bin/time -f '%M' -o "$work/$name.peak" "$runner" "$work/$name.vbs" --memory-mb 256 \
    >/dev/null 2>"$work/$name.err" || true
  peak_mb=$(($(tail -1 "$work/$name.peak") / 1024))
  error=$(head -1 "$work/$name.err" | cut -d: -f1)
  printf '%-16s %-10s %s\n' "$name" "$peak_mb" "$error"
  if [ "$error" != "Error 7" ] || [ "$peak_mb" -ge "$limit_mb" ]; then failed=1; fi
done
exit "$failed"
