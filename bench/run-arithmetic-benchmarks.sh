#!/usr/bin/env bash
# Rewrites per second and times of the real interpreter on the arithmetic
# programs in bench/arithmetic (a sum over 10^6 numbers by two recursions,
# factorials of 1000, a gcd loop over 10^5 pairs), beside the same
# arithmetic done natively with GMP (ArithmeticNative), with the ratio of
# the two times.
#
# run-arithmetic-benchmarks.sh [QUIVE [ARITHMETIC_NATIVE]]; both default to
# the release build. Each file runs three times and the best time of each
# command is kept; the command's own statistics line is read, so parsing
# and module set-up are not in the figures. The plain recursion of the sum
# runs 10^6 calls deep, so the stack limit is lifted where the system
# allows it. The summary is the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
native=${2:-$here/../build/release/bench/ArithmeticNative}
ulimit -s unlimited 2> /dev/null || ulimit -s "$(ulimit -H -s)" 2> /dev/null || true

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

cd "$here/arithmetic"
summary=""
for file in *.quive; do
  name=$(basename "$file" .quive)
  lines=$(for run in 1 2 3; do
      "$quive" -no-banner -no-wrap "$file" < /dev/null 2> /dev/null
    done |
    awk '/^reduce in / { command = $0; next }
         /^rewrites: [0-9]+ in / && command != "" {
           ms = $4; sub(/ms$/, "", ms)
           print command "\t" $2 "\t" ms; command = "" }' |
    awk -F '\t' '{ if (!($1 in time)) { order[++n] = $1; count[$1] = $2; time[$1] = $3 }
                   if ($3 + 0 < time[$1] + 0) time[$1] = $3 }
                 END { for (i = 1; i <= n; ++i) print order[i] "\t" count[order[i]] "\t" time[order[i]] }')
  while IFS=$'\t' read -r command count ms; do
    [ -n "$command" ] || continue
    term=${command#* : }
    term=${term% .}
    rate=$(awk -v c="$count" -v t="$ms" 'BEGIN { if (t > 0) printf "%.2fM", c / t / 1000; else print "~" }')
    ratio="?"
    if [ -n "${nativeMs[$name]:-}" ]; then
      ratio=$(awk -v t="$ms" -v n="${nativeMs[$name]}" 'BEGIN { if (n > 0) printf "%.1f", t / n; else print "~" }')
    fi
    printf '%-10s %-18s %9d rewrites %6d ms  %8s rewrites/second  %6sx native\n' "$name" "$term" "$count" "$ms" \
      "$rate" "$ratio"
    summary+="$name ${term// /} ${ms}ms ${ratio}x; "
  done <<< "$lines"
done
echo "arithmetic: $summary"
