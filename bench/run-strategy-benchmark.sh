#!/usr/bin/env bash
# The cost of running rules under a strategy: srewrite against rewrite on
# the same work, as the ratio of their cpu times.
#
# Two workloads, each a rule system whose terms have exactly one redex, so
# that a normalising strategy makes the same rewrites as rewrite does (the
# rewrite counts printed must agree):
# - steps: N rule steps and no equations, c(s^k(0), s^j(0)) to
#   c(0, s^N(0)) with iterated successors, so every step is a rule
#   application and nothing else: the strategy engine's own cost per step
#   (a branch task, its processes, a rewrite search over the positions of
#   the term, the reduction and hash-consing of each result);
# - sort: insertion of 0 ... n-1 into a sorted list by equations, one rule
#   step per element, whose cost is mostly equational.
# Both run srewrite with "r !" (any position) and "top(r) !" (the top only).
#
# run-strategy-benchmark.sh [QUIVE]; defaults to the release build. Each
# command runs several times; the best cpu time is kept. The figures are on
# the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
steps=${STEPS:-200000}
sortSize=${SORT_SIZE:-400}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

stepsModule() {
  cat << END
mod STEPS is
  sorts Nat State .
  op 0 : -> Nat [ctor] .
  op s_ : Nat -> Nat [ctor iter] .
  op c : Nat Nat -> State [ctor] .
  vars N M : Nat .
  rl [move] : c(s N, M) => c(N, s M) .
endm
set show timing on .
END
}

sortModule() {
  cat << END
mod SORT is
  sorts Nat List State .
  op 0 : -> Nat [ctor] .
  op s_ : Nat -> Nat [ctor] .
  op nil : -> List [ctor] .
  op cons : Nat List -> List [ctor] .
  op leq : Nat Nat -> Bool .
  op insert : Nat List -> List .
  op c : Nat Nat List -> State [ctor] .
  op up : Nat -> Nat .
  vars N M : Nat .
  var L : List .
  eq up(0) = 0 .
  eq up(s N) = s up(N) .
  eq leq(0, M) = true .
  eq leq(s N, 0) = false .
  eq leq(s N, s M) = leq(N, M) .
  eq insert(N, nil) = cons(N, nil) .
  ceq insert(N, cons(M, L)) = cons(N, cons(M, L)) if leq(N, M) = true .
  eq insert(N, cons(M, L)) = cons(M, insert(N, L)) [owise] .
  rl [step] : c(s N, M, L) => c(N, s M, insert(M, L)) .
endm
set show timing on .
END
}

# measure FILE: "rewrites cpu-ms" of the command in it, best of runs.
measure() {
  local best="" count="" line cpu
  for ((r = 0; r < runs; ++r)); do
    line=$("$quive" -no-banner -no-wrap "$1" < /dev/null | grep '^rewrites: ' | tail -1)
    count=$(awk '{ print $2 }' <<< "$line")
    cpu=$(awk '{ c = $4; sub(/ms/, "", c); print c }' <<< "$line")
    if [ -z "$best" ] || [ "$cpu" -lt "$best" ]; then best=$cpu; fi
  done
  echo "$count $best"
}

# run NAME MODULE TERM RULE: rewrite, then srewrite with RULE ! and
# top(RULE) !; prints "rewrites rew-ms any-ms top-ms".
run() {
  local name=$1 module=$2 term=$3 rule=$4
  { $module; echo "rew $term ."; } > "$scratch/$name-rew.quive"
  { $module; echo "srew $term using $rule ! ."; } > "$scratch/$name-any.quive"
  { $module; echo "srew $term using top($rule) ! ."; } > "$scratch/$name-top.quive"
  read -r c1 t1 <<< "$(measure "$scratch/$name-rew.quive")"
  read -r c2 t2 <<< "$(measure "$scratch/$name-any.quive")"
  read -r c3 t3 <<< "$(measure "$scratch/$name-top.quive")"
  if [ "$c1" != "$c2" ] || [ "$c1" != "$c3" ]; then
    echo "$name: the rewrite counts differ: $c1 $c2 $c3" >&2
    exit 1
  fi
  echo "$c1 $t1 $t2 $t3"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

nat=0
for ((i = 0; i < sortSize; ++i)); do nat="s $nat"; done
read -r sc st sa stop <<< "$(run steps stepsModule "c(s_^$steps(0), 0)" move)"
read -r oc ot oa otop <<< "$(run sort sortModule "c(up($nat), 0, nil)" step)"
printf 'steps: %9d rewrites  rew %6d ms  srew r ! %6d ms  srew top(r) ! %6d ms\n' "$sc" "$st" "$sa" "$stop"
printf 'sort:  %9d rewrites  rew %6d ms  srew r ! %6d ms  srew top(r) ! %6d ms\n' "$oc" "$ot" "$oa" "$otop"
echo "strategy: srew/rew $(ratio "$sa" "$st")x ($(ratio "$stop" "$st")x at the top) on $steps rule steps; $(ratio "$oa" "$ot")x ($(ratio "$otop" "$ot")x at the top) on $oc rewrites of which $sortSize rule steps"
