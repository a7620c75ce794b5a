#!/usr/bin/env bash
# A model check that explores a whole state space of M^3 states (three
# counters modulo M, each state with three successors) for a property that
# holds, so that every state is reached and the search's paths are as
# long as the space is large: it must finish with true and count every
# state, whatever the depth of the paths.
#
# many-states.sh QUIVE M
set -u
quive=$1
m=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

{
  echo "mod WHEELS is"
  echo "  including MODEL-CHECKER ."
  echo "  sorts Digit Wheels ."
  echo "  subsort Wheels < State ."
  printf '  ops'
  for ((i = 0; i < m; ++i)); do printf ' c%d' "$i"; done
  echo " : -> Digit [ctor] ."
  echo "  op next : Digit -> Digit ."
  echo "  op w : Digit Digit Digit -> Wheels [ctor] ."
  echo "  op jammed : -> Prop [ctor] ."
  echo "  vars X Y Z : Digit ."
  for ((i = 0; i < m; ++i)); do echo "  eq next(c$i) = c$(((i + 1) % m)) ."; done
  echo "  rl [x] : w(X, Y, Z) => w(next(X), Y, Z) ."
  echo "  rl [y] : w(X, Y, Z) => w(X, next(Y), Z) ."
  echo "  rl [z] : w(X, Y, Z) => w(X, Y, next(Z)) ."
  echo "endm"
  echo "set show timing off ."
  echo "set verbose on ."
  echo "red modelCheck(w(c0, c0, c0), [] ~ jammed) ."
} > "$scratch/wheels.quive"

"$quive" -no-banner -no-wrap "$scratch/wheels.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
status=$?
expected="ModelCheckerSymbol: Examined $((m * m * m)) system states."
if [ "$status" != 0 ] || ! grep -q -F "$expected" "$scratch/out" || ! grep -q -F "result Bool: true" "$scratch/out" ||
  [ -s "$scratch/err" ]; then
  echo "FAILED: status $status, expected '$expected' and true"
  cat "$scratch/out" "$scratch/err"
  exit 1
fi
