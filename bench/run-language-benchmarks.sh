#!/usr/bin/env bash
# Rewrites per second of the real interpreter on the language files beside
# this script, next to the API-level and native figures of the free-theory
# reduction benchmark (FreeReduceBench), so that the interpretive overhead
# can be read in one run. Parsing and module set-up are not in the figures:
# each command's own statistics line is read.
#
# run-language-benchmarks.sh [QUIVE [FREE_REDUCE_BENCH]]; both default to
# the release build. Each workload runs several times in a row; the best
# rate is kept. The summary of every workload is on the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
native=${2:-$here/../build/release/bench/FreeReduceBench}

summary=""
for file in "$here"/*.quive; do
  name=$(basename "$file" .quive)
  # The echo line of each command, then its statistics line.
  lines=$("$quive" -no-banner -no-wrap "$file" < /dev/null 2> /dev/null |
    awk '/^(reduce|sreduce|rewrite|frewrite) in / { command = $0; next }
         /^rewrites: [0-9]+ in / && command != "" {
           rate = $0; sub(/.*\(/, "", rate); sub(/ rewrites\/second\)$/, "", rate)
           print command "\t" $2 "\t" rate; command = "" }' |
    awk -F '\t' '{ if (!($1 in best)) { order[++n] = $1; count[$1] = $2; best[$1] = 0 }
                   if ($3 != "~" && $3 + 0 > best[$1]) best[$1] = $3 + 0 }
                 END { for (i = 1; i <= n; ++i) print order[i] "\t" count[order[i]] "\t" best[order[i]] }')
  while IFS=$'\t' read -r command count rate; do
    [ -n "$command" ] || continue
    # The command keyword and its top operator name the workload.
    words=($command)
    term=${command#* : }
    label="${words[0]} ${term%%(*}"
    printf '%-16s %-22s %10d rewrites  %7.2fM rewrites/second\n' "$name" "$label" "$count" \
      "$(awk -v r="$rate" 'BEGIN { print r / 1e6 }')"
    summary+="$name ${label// /-} $(awk -v r="$rate" 'BEGIN { printf "%.2fM/s", r / 1e6 }'); "
  done <<< "$lines"
done

if [ -x "$native" ]; then
  echo "API level and native, from $(basename "$native"):"
  "$native" | tail -n 1
else
  echo "($native not built: no API-level or native figures)"
fi
echo "language: $summary"
