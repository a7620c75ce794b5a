#!/usr/bin/env bash
# Breadth-first search over generated state spaces: states per second and
# memory per state of the search command.
#
# The state space is k counters modulo m, t(c_i1, ..., c_ik), where rule r_j
# advances counter j (the successor constant comes from an equation), so
# every state has k successors and the space has m^k states, all reached by
# one =>* search whose goal never matches: every state is made, matched
# against the goal and expanded. Three counters keep the states within the
# free theory's inline arities. Two sizes are run (about 10^5 and 10^6
# states); memory per state is the difference of their peak
# resident sizes over the difference of their state counts, which leaves
# out the program's fixed cost. A third workload, a chain of 2^17 + 1
# states whose terms are towers as deep as their value, shows that the
# search does not walk the parts of a state that earlier states proved
# unrewritable.
#
# run-search-benchmark.sh [QUIVE]; defaults to the release build. Each size
# runs several times; the best rate and the smallest peak are kept. The
# figures are on the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# generate K M: the module and its search.
generate() {
  local k=$1 m=$2 i j
  echo "mod COUNTERS is"
  echo "  sorts Digit State ."
  printf '  ops'
  for ((i = 0; i < m; ++i)); do printf ' c%d' "$i"; done
  echo " : -> Digit [ctor] ."
  echo "  op next : Digit -> Digit ."
  printf '  op t :'
  for ((j = 0; j < k; ++j)); do printf ' Digit'; done
  echo " -> State [ctor] ."
  echo "  op goal : -> State ."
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
    echo "  rl [r$j] : t($lhs) => t($rhs) ."
  done
  echo "endm"
  echo "set show timing on ."
  local start=""
  for ((j = 0; j < k; ++j)); do start+="${start:+, }c0"; done
  echo "search t($start) =>* goal ."
}

# chain E: a counter from 2^E down to 0 as a Peano tower, one state per
# value, each state's term as deep as its value: the search must not walk
# the tower again for every state.
chain() {
  local n="s(0)" i
  for ((i = 0; i < $1; ++i)); do n="double($n)"; done
  cat << END
mod CHAIN is
  sorts Nat State .
  op 0 : -> Nat [ctor] .
  op s : Nat -> Nat [ctor] .
  op double : Nat -> Nat .
  op c : Nat -> State [ctor] .
  var N : Nat .
  eq double(0) = 0 .
  eq double(s(N)) = s(s(double(N))) .
  rl [down] : c(s(N)) => c(N) .
endm
set show timing on .
search c($n) =>* c(s(0)) such that false = true .
END
}

# measure GENERATOR ARGS...: "states rewrites cpu-ms states/second
# peak-KiB", best of runs.
measure() {
  local file=$scratch/$1-$2-${3:-0}.quive best="" peak=""
  "$@" > "$file"
  for ((r = 0; r < runs; ++r)); do
    /usr/bin/time -f '%M' -o "$scratch/peak" "$quive" -no-banner -no-wrap "$file" < /dev/null > "$scratch/out" 2> /dev/null
    read -r states rewrites cpu <<< "$(awk '/^states: / { cpu = $6; sub(/ms/, "", cpu); line = $2 " " $4 " " cpu }
                                           END { print line }' "$scratch/out")"
    local kib
    kib=$(cat "$scratch/peak")
    if [ -z "$best" ] || [ "$cpu" -lt "$best" ]; then best=$cpu; fi
    if [ -z "$peak" ] || [ "$kib" -lt "$peak" ]; then peak=$kib; fi
  done
  local rate=$(awk -v s="$states" -v c="$best" 'BEGIN { printf "%d", (c > 0 ? s * 1000 / c : 0) }')
  echo "$states $rewrites $best $rate $peak"
}

read -r s1 w1 c1 r1 p1 <<< "$(measure generate 3 47)"
read -r s2 w2 c2 r2 p2 <<< "$(measure generate 3 102)"
read -r s3 w3 c3 r3 p3 <<< "$(measure chain 17)"
printf '%9d states %9d rewrites %7d ms cpu %9d states/second %8d KiB peak\n' "$s1" "$w1" "$c1" "$r1" "$p1"
printf '%9d states %9d rewrites %7d ms cpu %9d states/second %8d KiB peak\n' "$s2" "$w2" "$c2" "$r2" "$p2"
printf '%9d states %9d rewrites %7d ms cpu %9d states/second %8d KiB peak (chain)\n' "$s3" "$w3" "$c3" "$r3" "$p3"
perState=$(awk -v a="$p1" -v b="$p2" -v s="$s1" -v t="$s2" 'BEGIN { printf "%d", (b - a) * 1024 / (t - s) }')
echo "search: ${r1} states/s at ${s1} states, ${r2} states/s at ${s2} states, ${perState} bytes/state; chain ${r3} states/s at ${s3} states"
