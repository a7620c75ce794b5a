#!/usr/bin/env bash
# Terms nested 10^5 levels deep moving up and down: a term through
# metaUpTerm and the equation of a module through metaUpModule, a
# meta-term through metaReduce, and the meta-module holding the deep
# equation coming down (twice: the second time found in the cache by
# comparing it with the first), a meta-term printed into its tokens and
# the tokens parsed back, each converted and printed without running out
# of machine stack. The inputs are too big to
# keep as files: the script writes them, and the expected lines, from the
# same pieces.
#
# deep-terms.sh QUIVE [DEPTH]
set -u
quive=$1
depth=${2:-100000}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# repeat TEXT N: TEXT written N times.
repeat() {
  yes -- "$1" | head -n "$2" | tr -d '\n'
}

D=$depth
deep="$(repeat 'f(' "$D")a$(repeat ')' "$D")"
metaDeep="$(repeat "'f[" "$D")'a.S$(repeat ']' "$D")"
tokens="$(repeat "'f '\`( " "$D")'a$(repeat " '\`)" "$D")"

{
  cat << 'EOF2'
fmod DEEP is
  protecting META-LEVEL .
  sort S .
  op a : -> S .
  op f : S -> S .
  op g : -> S .
EOF2
  echo "  eq g = $deep ."
  echo "endfm"
  echo "set show timing off ."
  echo "red metaUpTerm($deep) ."
  echo "red metaUpEqs('DEEP, false) ."
  echo "red metaReduce(metaUpModule('DEEP, false), $metaDeep) ."
  echo "red metaReduce(metaUpModule('DEEP, false), 'g.S) ."
  echo "red metaPrettyPrint(metaUpModule('DEEP, false), $metaDeep, noOptions) ."
  echo "red metaParse(metaUpModule('DEEP, false), $tokens, anyType) ."
} > "$scratch/in.quive"

{
  echo "=========================================="
  echo "reduce in DEEP : metaUpTerm($deep) ."
  echo "rewrites: 1"
  echo "result Term: $metaDeep"
  echo "=========================================="
  echo "reduce in DEEP : metaUpEqs('DEEP, false) ."
  echo "rewrites: 1"
  echo "result Equation: eq 'g.S = $metaDeep [noAttrs] ."
  echo "=========================================="
  echo "reduce in DEEP : metaReduce(metaUpModule('DEEP, false), $metaDeep) ."
  echo "rewrites: 2"
  echo "result ResultPair: {$metaDeep,'S}"
  echo "=========================================="
  echo "reduce in DEEP : metaReduce(metaUpModule('DEEP, false), 'g.S) ."
  echo "rewrites: 3"
  echo "result ResultPair: {$metaDeep,'S}"
  echo "=========================================="
  echo "reduce in DEEP : metaPrettyPrint(metaUpModule('DEEP, false), $metaDeep, noOptions) ."
  echo "rewrites: 2"
  echo "result TypeList: $tokens"
  echo "=========================================="
  echo "reduce in DEEP : metaParse(metaUpModule('DEEP, false), $tokens, anyType) ."
  echo "rewrites: 2"
  echo "result ResultPair: {$metaDeep,'S}"
  echo "Quive> Bye."
} > "$scratch/expected"

"$quive" -no-banner -no-wrap "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
status=$?
failed=0
if [ "$status" != 0 ]; then
  echo "exit status $status"
  failed=1
fi
if [ -s "$scratch/err" ]; then
  echo "standard error:"
  head -c 2000 "$scratch/err"
  failed=1
fi
# The lines are long: report only which ones differ, and where.
if ! cmp -s "$scratch/expected" "$scratch/out"; then
  echo "standard output differs:"
  diff "$scratch/expected" "$scratch/out" | cut -c 1-200 | head -40
  failed=1
fi
exit $failed
