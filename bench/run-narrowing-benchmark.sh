#!/usr/bin/env bash
# Narrowing and variant searches: narrowing steps per second and memory
# per state of a narrow command, and the time of two variant computations.
#
# The narrowing workload is a binary tree: g(X) narrows to g(a(X)) and to
# g(b(X)), every term is new, and the goal never matches, so a search to
# depth d makes 2^(d+1) - 1 terms, each by one unification of a rule with
# the term, one reduction and one look-up in the set of terms seen. Two
# depths are run; memory per state is the difference of their peak
# resident sizes over the difference of their state counts. The variant
# workloads are the irredundant variants of X * Y * Z and the variant
# unifiers of X * Y =? Z * a in the exclusive-or theory.
#
# run-narrowing-benchmark.sh [QUIVE]; defaults to the release build. Each
# workload runs several times and the best time is kept. The figures are
# on the last lines.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat > "$scratch/tree.quive" << 'END'
mod TREE is
  sorts T G .
  op e : -> T .
  ops a b : T -> T .
  op g : T -> G .
  op goal : -> G .
  var X : T .
  rl [left] : g(X) => g(a(X)) .
  rl [right] : g(X) => g(b(X)) .
endm
END

cat > "$scratch/xor.quive" << 'END'
fmod XOR is
  sorts Elem Xor .
  subsort Elem < Xor .
  ops a b c : -> Elem .
  op mt : -> Xor .
  op _*_ : Xor Xor -> Xor [assoc comm] .
  vars X Y Z : Xor .
  eq X * X = mt [variant] .
  eq X * X * Y = Y [variant] .
  eq X * mt = X [variant] .
endfm
END

# best TIME-FILE COMMAND-FILE: the best wall time (s) and the smallest
# peak resident size (KB) of several runs.
best() {
  local bestTime="" bestPeak="" i t p
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -f "%e %M" -o "$scratch/time" "$quive" -no-banner "$@" < /dev/null > "$scratch/out" 2>&1
    read -r t p < "$scratch/time"
    if [ -z "$bestTime" ] || awk "BEGIN{exit !($t < $bestTime)}"; then bestTime=$t; fi
    if [ -z "$bestPeak" ] || [ "$p" -lt "$bestPeak" ]; then bestPeak=$p; fi
  done
  echo "$bestTime $bestPeak"
}

declare -A seconds peak
for depth in 15 18; do
  cp "$scratch/tree.quive" "$scratch/tree$depth.quive"
  echo "narrow [, $depth] g(X) =>* goal ." >> "$scratch/tree$depth.quive"
  read -r seconds[$depth] peak[$depth] < <(best "$scratch/tree$depth.quive")
  grep -q "No solution." "$scratch/out" || { echo "narrow to depth $depth did not end as expected"; exit 1; }
done
states15=$(((1 << 16) - 1))
states18=$(((1 << 19) - 1))
rate=$(awk "BEGIN{printf \"%d\", ($states18 - 1) / ${seconds[18]}}")
perState=$(awk "BEGIN{printf \"%d\", (${peak[18]} - ${peak[15]}) * 1024 / ($states18 - $states15)}")

cp "$scratch/xor.quive" "$scratch/variants.quive"
echo "get irredundant variants X * Y * Z ." >> "$scratch/variants.quive"
read -r variantSeconds _ < <(best "$scratch/variants.quive")
grep -q "Variant #57" "$scratch/out" || { echo "X * Y * Z did not give 57 variants"; exit 1; }
cp "$scratch/xor.quive" "$scratch/unifiers.quive"
echo "variant unify X * Y =? Z * a ." >> "$scratch/unifiers.quive"
read -r unifierSeconds _ < <(best "$scratch/unifiers.quive")

echo "narrowing: $states18 states in ${seconds[18]} s: $rate narrowing steps/s, $perState bytes per state"
echo "variants: 57 irredundant variants of X * Y * Z in $variantSeconds s; variant unifiers of X * Y =? Z * a in $unifierSeconds s"
