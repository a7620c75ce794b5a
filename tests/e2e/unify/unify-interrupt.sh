#!/usr/bin/env bash
# Control-C during a unify command whose unifiers never seem to end, at a
# terminal driven through tmux: the enumeration stops after the unifier in
# hand, says nothing more (no "No unifier."), keeps nothing for continue,
# and the next command runs normally.
#
# unify-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=unify
source "$(dirname "$0")/../terminal-session.sh"

# Millions of unifiers: every way of sharing the sums between two sides
# of six variables each.
cat > "$scratch/sums.quive" << 'END'
fmod SUMS is
  sort S .
  op _+_ : S S -> S [assoc comm] .
  vars X1 X2 X3 X4 X5 X6 Y1 Y2 Y3 Y4 Y5 Y6 : S .
endfm
END

# A short history keeps every look at the screen quick while the
# unifiers stream past.
startSession "cd $scratch && env TERM=xterm $quive -no-banner sums.quive" 500

waitFor "Quive>"
keys 'unify X1 + X2 + X3 + X4 + X5 + X6 =? Y1 + Y2 + Y3 + Y4 + Y5 + Y6 .' Enter
# Until the unifiers have got to three-digit numbers: they stream past
# faster than the screen is looked at, so any one number may have scrolled
# out of the short history by then.
for _ in $(seq 600); do
  screen | grep -q -E '^Solution [0-9]{3,}$' && break
  sleep 0.05
done
screen | grep -q -E '^Solution [0-9]{3,}$' || fail "no unifier past the 99th on the screen"
keys C-c
# The prompt comes back at the end of the output (the terminal may still
# be showing what was printed before the interrupt was seen).
for _ in $(seq 600); do
  [ "$(lastLine)" = "Quive>" ] && break
  sleep 0.05
done
[ "$(lastLine)" = "Quive>" ] || fail "no prompt after the interrupt: $(lastLine)"
tmux -S "$socket" clear-history -t "$session:"
keys 'continue .' Enter
waitFor "Warning: can't continue."
keys 'unify X1 =? Y1 + Y2 .' Enter
waitFor "X1 --> #1:S + #2:S"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "No unifier." && fail "the interrupted unify printed its end"

[ "$failures" = 0 ]
