#!/usr/bin/env bash
# Descent operations on cached meta-modules: the cost of one metaReduce
# call when its meta-module is found in the meta-module cache (a hit)
# against one that brings the meta-module down again (a miss).
#
# The meta-module has 50 operators f1 ... f50 on the naturals, with the
# equations f1(X) = f2(X), ..., f50(X) = s X: one call reduces f1 of a
# number in 50 equational steps. 10^4 calls alternate between two such
# meta-modules (equal but for their names), each call on another number so
# that no call repeats an earlier one; the two meta-modules are reduced
# once and passed on, so that each call finds its own in the cache by the
# node itself. With the cache of 4 entries both
# meta-modules stay in it; with a cache of 1 entry
# (QUIVE_META_MODULE_CACHE_SIZE=1) every call evicts the other one and
# brings its own down again. The same 10^4 reductions at the object level
# give the cost of the computation alone, so that a hit shows what moving
# the term down and the answer up adds.
#
# run-meta-cache-benchmark.sh [QUIVE]; defaults to the release build. Each
# case runs several times and the best time is kept. The figures are on
# the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
calls=10000
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The meta-module named $1.
metaModule() {
  local i
  printf "(fmod '%s is protecting 'NAT . sorts noSorts . noSubsorts\n" "$1"
  for ((i = 1; i <= 50; ++i)); do printf "  op 'f%d : 'Nat -> 'Nat [noAttrs] .\n" "$i"; done
  echo "  noMbs"
  for ((i = 1; i < 50; ++i)); do printf "  eq 'f%d['X:Nat] = 'f%d['X:Nat] [noAttrs] .\n" "$i" $((i + 1)); done
  echo "  eq 'f50['X:Nat] = 's_['X:Nat] [noAttrs] ."
  echo "  endfm)"
}

# The calls at the meta-level, two per step of the loop.
metaCalls() {
  cat << END
fmod CALLS is
  protecting META-LEVEL .
  ops m1 m2 : -> Module .
  eq m1 = $(metaModule OPS1) .
  eq m2 = $(metaModule OPS2) .
  op call : Module Nat -> Nat .
  op loop : Nat Module Module Nat -> Nat .
  vars K A : Nat .
  vars M M1 M2 : Module .
  var T : Term .
  var Y : Type .
  eq call(M, K) = result(metaReduce(M, 'f1[metaUpTerm(K)])) .
  op result : ResultPair -> Nat .
  eq result({T, Y}) = 1 .
  eq loop(0, M1, M2, A) = A .
  eq loop(s K, M1, M2, A) = loop(K, M1, M2, A + call(M1, K) + call(M2, K)) .
endfm
set show timing on .
red loop($((calls / 2)), m1, m2, 0) .
END
}

# The same reductions at the object level.
objectCalls() {
  local i
  echo "fmod OPS is"
  echo "  protecting NAT ."
  for ((i = 1; i <= 50; ++i)); do echo "  op f$i : Nat -> Nat ."; done
  echo "  var X : Nat ."
  for ((i = 1; i < 50; ++i)); do echo "  eq f$i(X) = f$((i + 1))(X) ."; done
  echo "  eq f50(X) = s X ."
  echo "  op loop : Nat Nat -> Nat ."
  echo "  vars K A : Nat ."
  echo "  eq loop(0, A) = A ."
  echo "  eq loop(s K, A) = loop(K, A + f1(K) + f1(K)) ."
  echo "endfm"
  echo "set show timing on ."
  echo "red loop($((calls / 2)), 0) ."
}

# best FILE [SIZE]: the least cpu milliseconds of the runs.
best() {
  local b="" r ms
  for ((r = 0; r < runs; ++r)); do
    if [ -n "${2:-}" ]; then
      QUIVE_META_MODULE_CACHE_SIZE=$2 "$quive" -no-banner -no-wrap "$1" < /dev/null > "$scratch/out" 2> /dev/null
    else
      env -u QUIVE_META_MODULE_CACHE_SIZE "$quive" -no-banner -no-wrap "$1" < /dev/null > "$scratch/out" 2> /dev/null
    fi
    ms=$(awk '/^rewrites: / { cpu = $4; sub(/ms/, "", cpu); line = cpu } END { print line }' "$scratch/out")
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}

metaCalls > "$scratch/meta.quive"
objectCalls > "$scratch/object.quive"
hit=$(best "$scratch/meta.quive")
miss=$(best "$scratch/meta.quive" 1)
object=$(best "$scratch/object.quive")
awk -v h="$hit" -v m="$miss" -v o="$object" -v n="$calls" 'BEGIN {
  printf "%d calls: object level %d ms, cache hits %d ms, cache misses %d ms\n", n, o, h, m
  printf "meta-cache: per call %.1f us object level, %.1f us hit, %.1f us miss; miss/hit %.1f\n",
    o * 1000 / n, h * 1000 / n, m * 1000 / n, (h > 0 ? m / h : 0)
}'
