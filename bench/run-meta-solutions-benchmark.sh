#!/usr/bin/env bash
# Enumerating solutions at the meta-level one request at a time: asking a
# metaSearch for solutions 0, 1, ..., n-1 in turn resumes the search kept
# from the request before, so the n requests together should cost about
# what one search for solution n-1 costs, and double when n doubles.
#
# The meta-module counts: c(N) => c(N + 1) on the built-in naturals, so
# that every state is as small as the next and each step costs the same.
# For each n the script times the n requests made one by one (by a loop in
# the language) and a single request for solution n-1 of the same search
# (with '+ for a search the loop did not leave behind, asking for
# solution n-2), and prints the time per solution of each.
#
# run-meta-solutions-benchmark.sh [QUIVE]; defaults to the release build.
# Each case runs several times and the best time is kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# program N ONE-BY-ONE: the reduction to time.
program() {
  cat << END
fmod CALLS is
  protecting META-LEVEL .
  op m : -> Module .
  eq m = (mod 'COUNT is protecting 'NAT . sorts 'State . noSubsorts
    op 'c : 'Nat -> 'State [noAttrs] . noMbs noEqs
    rl 'c['N:Nat] => 'c['_+_['N:Nat, 's_['0.Nat]]] [label('inc)] . endm) .
  vars K N A : Nat .
  op solution : Nat -> ResultTriple? .
  eq solution(K) = metaSearch(m, 'c['0.Nat], 'c['N:Nat], noCondition, '*, unbounded, K) .
  op direct : Nat -> ResultTriple? .
  eq direct(K) = metaSearch(m, 'c['0.Nat], 'c['N:Nat], noCondition, '+, unbounded, K) .
  op one : ResultTriple? -> Nat .
  var R : ResultTriple .
  eq one(R) = 1 .
  op loop : Nat Nat Nat -> Nat .
  eq loop(K, N, A) = if K == N then A else loop(s K, N, A + one(solution(K))) fi .
endfm
set show timing on .
END
  if [ "$2" = yes ]; then
    echo "red loop(0, $1, 0) ."
  else
    echo "red one(direct($(($1 - 2)))) ."
  fi
}

# best FILE: the least cpu milliseconds of the runs.
best() {
  local b="" r ms
  for ((r = 0; r < runs; ++r)); do
    "$quive" -no-banner -no-wrap "$1" < /dev/null > "$scratch/out" 2> /dev/null
    ms=$(awk '/^rewrites: / { cpu = $4; sub(/ms/, "", cpu); line = cpu } END { print line }' "$scratch/out")
    grep -q '^result NzNat: ' "$scratch/out" || { echo "no result for $1" >&2; exit 1; }
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}

for n in 10000 20000 40000 80000; do
  program $n yes > "$scratch/each.quive"
  program $n no > "$scratch/once.quive"
  each=$(best "$scratch/each.quive")
  once=$(best "$scratch/once.quive")
  awk -v n="$n" -v e="$each" -v o="$once" 'BEGIN {
    printf "meta-solutions: n %d: one by one %d ms (%.2f us per solution), in one request %d ms (%.2f us per solution)\n",
      n, e, e * 1000 / n, o, o * 1000 / n
  }'
done
