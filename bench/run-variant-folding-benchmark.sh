#!/usr/bin/env bash
# Variant unification of two sums of variables under an associative-
# commutative operator without equations: the folding keeps every unifier
# (none subsumes another) and tests each newcomer against every one kept,
# each test an AC matching of all the bindings at once. For the small
# problems: the number of unifiers, the time and the peak resident size of
# unify and of variant unify. For X1 + .. + X4 =? Y1 + .. + Y5 (693601
# unifiers), whose folding does not end: the resident size after 5 and 20
# seconds of variant unify, which must stay flat (the candidate bindings
# each test tries are garbage as soon as they are rejected).
#
# run-variant-folding-benchmark.sh [QUIVE]; defaults to the release build.
# The figures are on the last lines.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

sums() {
  local text="" i
  for i in $(seq "$2"); do text="$text$1$i + "; done
  printf '%s' "${text% + }"
}
problem() {
  printf 'fmod SUMS is sort S . op _+_ : S S -> S [assoc comm] . vars X1 X2 X3 X4 Y1 Y2 Y3 Y4 Y5 : S . endfm\n'
  printf 'set show timing off .\n%s %s =? %s .\n' "$1" "$(sums X "$2")" "$(sums Y "$3")"
}

results=()
for size in "3 3" "3 4"; do
  set -- $size
  for command in unify "variant unify"; do
    problem "$command" "$1" "$2" > "$scratch/p.quive"
    figures=$({ /usr/bin/time -f "%e %M" "$quive" -no-banner "$scratch/p.quive" < /dev/null > "$scratch/out"; } 2>&1 |
      tail -n 1)
    count=$(grep -c -E "^(Solution|Unifier)" "$scratch/out" || true)
    read -r seconds kilobytes <<< "$figures"
    results+=("$command $1x$2: $count unifiers in $seconds s, peak $((kilobytes / 1024)) MB")
  done
done
problem "variant unify" 4 5 > "$scratch/p.quive"
"$quive" -no-banner "$scratch/p.quive" < /dev/null > /dev/null 2>&1 &
pid=$!
sleep 5
early=$(ps -o rss= -p "$pid")
sleep 15
late=$(ps -o rss= -p "$pid")
kill "$pid"
wait "$pid" 2> /dev/null || true
for line in "${results[@]}"; do echo "$line"; done
echo "variant unify 4x5: resident $((early / 1024)) MB after 5 s, $((late / 1024)) MB after 20 s"
