#!/usr/bin/env bash
# The nested depth-first search of the model checker over generated state
# spaces: states per second and memory per state.
#
# The system is k counters modulo m, w(c_i1, ..., c_ik), where rule r_j
# advances counter j (the successor constant comes from an equation), so
# every state has k successors and the space has m^k states. The property
# [] ~ jammed holds (no equation makes jammed true), so the search explores
# the whole product: every state is made, its proposition tested once and
# its successors visited by both phases, along paths as long as the space.
# Two sizes are run (about 10^5 and 10^6 states); memory per state is the
# difference of their peak resident sizes over the difference of their
# state counts, which leaves out the program's fixed cost. The time is the
# processor time of the reduction (building the property automaton is
# negligible beside it).
#
# run-model-check-benchmark.sh [QUIVE]; defaults to the release build.
# Each size runs several times; the best rate and the smallest peak are
# kept. The figures are on the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# generate K M: the module and its model check.
generate() {
  local k=$1 m=$2 i j
  echo "mod WHEELS is"
  echo "  including MODEL-CHECKER ."
  echo "  sorts Digit Wheels ."
  echo "  subsort Wheels < State ."
  printf '  ops'
  for ((i = 0; i < m; ++i)); do printf ' c%d' "$i"; done
  echo " : -> Digit [ctor] ."
  echo "  op next : Digit -> Digit ."
  printf '  op w :'
  for ((j = 0; j < k; ++j)); do printf ' Digit'; done
  echo " -> Wheels [ctor] ."
  echo "  op jammed : -> Prop [ctor] ."
  printf '  vars'
  for ((j = 0; j < k; ++j)); do printf ' X%d' "$j"; done
  echo " : Digit ."
  for ((i = 0; i < m; ++i)); do echo "  eq next(c$i) = c$(((i + 1) % m)) ."; done
  for ((j = 0; j < k; ++j)); do
    local lhs="" rhs=""
    for ((i = 0; i < k; ++i)); do
      lhs+="${lhs:+, }X$i"
      if ((i == j)); then rhs+="${rhs:+, }next(X$i)"; else rhs+="${rhs:+, }X$i"; fi
    done
    echo "  rl [r$j] : w($lhs) => w($rhs) ."
  done
  echo "endm"
  echo "set show timing on ."
  echo "set verbose on ."
  local start=""
  for ((j = 0; j < k; ++j)); do start+="${start:+, }c0"; done
  echo "red modelCheck(w($start), [] ~ jammed) ."
}

# measure K M: "states rewrites cpu-ms states/second peak-KiB", best of
# runs.
measure() {
  local file=$scratch/$1-$2.quive best="" peak="" states="" rewrites=""
  generate "$@" > "$file"
  for ((r = 0; r < runs; ++r)); do
    /usr/bin/time -f '%M' -o "$scratch/peak" "$quive" -no-banner -no-wrap "$file" < /dev/null > "$scratch/out" 2> /dev/null
    grep -q "result Bool: true" "$scratch/out" || { echo "the model check failed" >&2; cat "$scratch/out" >&2; exit 1; }
    states=$(awk '/Examined/ { print $3 }' "$scratch/out")
    read -r rewrites cpu <<< "$(awk '/^rewrites: / { cpu = $4; sub(/ms/, "", cpu); print $2, cpu }' "$scratch/out")"
    local kib
    kib=$(cat "$scratch/peak")
    if [ -z "$best" ] || [ "$cpu" -lt "$best" ]; then best=$cpu; fi
    if [ -z "$peak" ] || [ "$kib" -lt "$peak" ]; then peak=$kib; fi
  done
  local rate=$(awk -v s="$states" -v c="$best" 'BEGIN { printf "%d", (c > 0 ? s * 1000 / c : 0) }')
  echo "$states $rewrites $best $rate $peak"
}

read -r s1 w1 c1 r1 p1 <<< "$(measure 3 47)"
read -r s2 w2 c2 r2 p2 <<< "$(measure 3 100)"
printf '%9d states %9d rewrites %7d ms cpu %9d states/second %8d KiB peak\n' "$s1" "$w1" "$c1" "$r1" "$p1"
printf '%9d states %9d rewrites %7d ms cpu %9d states/second %8d KiB peak\n' "$s2" "$w2" "$c2" "$r2" "$p2"
perState=$(awk -v a="$p1" -v b="$p2" -v s="$s1" -v t="$s2" 'BEGIN { printf "%d", (b - a) * 1024 / (t - s) }')
echo "model check: ${r1} states/s at ${s1} states, ${r2} states/s at ${s2} states, ${perState} bytes/state"
