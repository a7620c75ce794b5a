#!/usr/bin/env bash
# Rewrites per second of the real interpreter on the multiset programs in
# bench/multiset (sums of up to 10^5 keys in the persistent tree form:
# insertion and deletion one key at a time, a bag of counters and a
# pairwise sum driven by rules, membership by pattern, and a conditional
# equation matched lazily), then the same work done natively with std::map
# (MultisetNative), so that the two can be read in one run.
#
# run-multiset-benchmarks.sh [QUIVE [MULTISET_NATIVE]]; both default to the
# release build. Each file runs three times and the best rate of each
# command is kept; the command's own statistics line is read, so parsing
# and module set-up are not in the figures. The summary is the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
native=${2:-$here/../build/release/bench/MultisetNative}

cd "$here/multiset"
summary=""
for file in *.quive; do
  [ "$file" = keys.quive ] && continue
  name=$(basename "$file" .quive)
  lines=$(for run in 1 2 3; do
      "$quive" -no-banner -no-wrap "$file" < /dev/null 2> /dev/null
    done |
    awk '/^(reduce|rewrite|frewrite) in / { command = $0; next }
         /^rewrites: [0-9]+ in / && command != "" {
           ms = $4; sub(/ms$/, "", ms)
           rate = $0; sub(/.*\(/, "", rate); sub(/ rewrites\/second\)$/, "", rate)
           print command "\t" $2 "\t" ms "\t" rate; command = "" }' |
    awk -F '\t' '{ if (!($1 in best)) { order[++n] = $1; count[$1] = $2; best[$1] = 0; time[$1] = $3 }
                   if ($3 + 0 < time[$1] + 0) time[$1] = $3
                   if ($4 != "~" && $4 + 0 > best[$1]) best[$1] = $4 + 0 }
                 END { for (i = 1; i <= n; ++i) print order[i] "\t" count[order[i]] "\t" time[order[i]] "\t" best[order[i]] }')
  while IFS=$'\t' read -r command count ms rate; do
    [ -n "$command" ] || continue
    term=${command#* : }
    term=${term% .}
    printf '%-14s %-50s %9d rewrites %6d ms  %6.2fM rewrites/second\n' "$name" "$term" "$count" "$ms" \
      "$(awk -v r="$rate" 'BEGIN { print r / 1e6 }')"
    summary+="$name ${term// /} $(awk -v r="$rate" 'BEGIN { printf "%.2fM/s", r / 1e6 }'); "
  done <<< "$lines"
done

if [ -x "$native" ]; then
  "$native"
else
  echo "($native not built: no native figures)"
fi
echo "multiset: $summary"
