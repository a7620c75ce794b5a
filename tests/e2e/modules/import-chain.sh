#!/usr/bin/env bash
# A chain of modules, each importing the one before it and adding a
# constant, an operator and an equation over one sort, plus a diamond at
# the end: the last module must see every operator and equation of the
# chain exactly once, and a renamed copy of the chain's end must too.
#
# import-chain.sh QUIVE [LENGTH]
set -u
quive=$1
n=${2:-1000}
last=$((n - 1))

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

{
  echo "fmod M0 is sort S . op c0 : -> S . endfm"
  for ((i = 1; i < n; i++)); do
    echo "fmod M$i is pr M$((i - 1)) . op c$i : -> S . op f$i : S -> S . eq f$i(c$i) = c$((i - 1)) . endfm"
  done
  echo "fmod TOP is pr M$last . pr M$((last / 2)) . pr M$last * (op f$last to g) . endfm"
  # f_i(c_i) is c_(i-1): applying f_last ... f_1 in turn comes down to c0.
  term="c$last"
  for ((i = last; i >= 1; i--)); do
    term="f$i($term)"
    [ $i -le $((last - 3)) ] && break
  done
  echo "red in M$last : $term ."
  echo "red in TOP : g(c$last) ."
  echo "show summary TOP ."
  echo "quit"
} > "$scratch/chain.quive"

"$quive" -no-banner -no-wrap -no-advise "$scratch/chain.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
status=$?

fail() {
  echo "$1"
  head -c 2000 "$scratch/err"
  exit 1
}
[ $status = 0 ] || fail "exit status $status"
# The renamed copy of M_last declares c_last again, which an advisory (off
# here) reports; nothing else may warn.
[ -s "$scratch/err" ] && fail "unexpected messages"
grep -qx "result S: c$((last - 4))" "$scratch/out" || fail "wrong result in M$last"
grep -qx "result S: c$((last - 1))" "$scratch/out" || fail "wrong result in TOP"
# TOP: the chain's constants and operators, each once however many paths
# lead to it, the included Booleans (the truth constants and five
# connectives, with nine equations), and g of the renamed copy, which
# shares everything below M_last with the chain; the equations likewise.
grep -qx "	user symbols: $((2 * n + 7))" "$scratch/out" || fail "wrong symbol count: $(grep 'user symbols' "$scratch/out")"
grep -qx "	equations: $((n + 9))" "$scratch/out" || fail "wrong equation count: $(grep 'equations' "$scratch/out")"
exit 0
