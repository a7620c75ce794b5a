#!/usr/bin/env bash
# Times of the real interpreter on the programs in bench/strings-floats (a
# string of 10^5 pieces built by concatenation and searched; 10^6 steps of
# a float recurrence), beside the same work done natively
# (StringsFloatsNative), with the ratio of the two times and both results.
#
# run-strings-floats-benchmark.sh [QUIVE [STRINGS_FLOATS_NATIVE]]; both
# default to the release build. Each file runs three times and the best
# time is kept; the command's own statistics line is read, so parsing and
# module set-up are not in the figures. The summary is the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
native=${2:-$here/../build/release/bench/StringsFloatsNative}

declare -A nativeMs
if [ -x "$native" ]; then
  nativeLines=$("$native" | grep -v '^native:')
  echo "$nativeLines"
  while read -r word name ms _; do
    [ "$word" = native ] && [ "$ms" != "" ] && nativeMs[$name]=$ms
  done <<< "$nativeLines"
else
  echo "($native not built: no native figures)"
fi

cd "$here/strings-floats"
summary=""
for file in strings.quive floats.quive; do
  name=$(basename "$file" .quive)
  best=""
  result=""
  for run in 1 2 3; do
    out=$("$quive" -no-banner -no-wrap "$file" < /dev/null 2> /dev/null)
    ms=$(awk '/^rewrites: [0-9]+ in / { t = $4; sub(/ms$/, "", t); print t; exit }' <<< "$out")
    result=$(awk '/^result / { sub(/^result [^:]*: /, ""); print; exit }' <<< "$out")
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  ratio="?"
  if [ -n "${nativeMs[$name]:-}" ]; then
    ratio=$(awk -v t="$best" -v n="${nativeMs[$name]}" 'BEGIN { if (n > 0) printf "%.1f", t / n; else print "~" }')
  fi
  printf '%-8s %6d ms  %8sx native  result %s\n' "$name" "$best" "$ratio" "$result"
  summary+="$name ${best}ms ${ratio}x; "
done
echo "strings-floats: $summary"
