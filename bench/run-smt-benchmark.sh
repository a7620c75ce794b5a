#!/usr/bin/env bash
# Search modulo SMT and check: states per second of smt-search and checks
# per second of check, both bound by the solver.
#
# The search explores a clock that ticks by 1 or 2 from 0, to a depth
# bound, against a goal whose constraint never holds: every state is made
# (2^(d+1) - 1 of them), its constraint asserted when it is expanded and
# the goal checked against it. The checks are one linear problem over
# three integers, repeated. The program's start-up (prelude included) is
# measured alone and taken off both.
#
# run-smt-benchmark.sh [QUIVE]; defaults to the release build. Each run
# is repeated and the best time kept. The figures are on the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
depth=${DEPTH:-11}
checks=${CHECKS:-2000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat > "$scratch/search.quive" << END
set include BOOL off .
mod CLOCK is
  protecting INTEGER .
  sort State .
  op <_> : Integer -> State [ctor] .
  vars X Y : Integer .
  crl [tick] : < X > => < Y > if Y === X + 1 = true [nonexec] .
  crl [jump] : < X > => < Y > if Y === X + 2 = true [nonexec] .
endm
smt-search [1, $depth] < X:Integer > =>* < Y:Integer > such that X:Integer === 0 and Y:Integer < 0 = true .
END

{
  echo "select INTEGER ."
  for ((i = 0; i < checks; ++i)); do
    echo "check X:Integer + 2 * Y:Integer - Z:Integer === $i and X:Integer > Y:Integer and Y:Integer > Z:Integer and Z:Integer >= 0 ."
  done
} > "$scratch/check.quive"
: > "$scratch/empty.quive"

# cpu FILE: the best user + system time in ms.
cpu() {
  local best="" r ms
  for ((r = 0; r < runs; ++r)); do
    /usr/bin/time -f '%U %S' -o "$scratch/time" "$quive" -no-banner -no-wrap "$1" < /dev/null > /dev/null 2>&1
    ms=$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$scratch/time")
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

base=$(cpu "$scratch/empty.quive")
search=$(cpu "$scratch/search.quive")
check=$(cpu "$scratch/check.quive")
states=$(((1 << (depth + 1)) - 1))
awk -v b="$base" -v s="$search" -v c="$check" -v n="$states" -v k="$checks" 'BEGIN {
  s -= b; c -= b; if (s < 1) s = 1; if (c < 1) c = 1
  printf "start-up %d ms; smt-search %d states in %d ms; %d checks in %d ms\n", b, n, s, k, c
  printf "smt: %d states/second, %d checks/second\n", n * 1000 / s, k * 1000 / c
}'
