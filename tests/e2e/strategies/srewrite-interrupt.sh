#!/usr/bin/env bash
# Control-C during a strategic search that never ends, at a terminal driven
# through tmux: the debugger stops the search; resume goes on with it,
# abort ends it cleanly, printing nothing more and leaving nothing to
# continue; the next command runs normally.
#
# srewrite-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=srewrite
source "$(dirname "$0")/../terminal-session.sh"

# inc * has a result for every counter value, and each of them then fails:
# the search runs until it is stopped, with no result, in little memory.
cat > "$scratch/counter.quive" << 'END'
mod COUNTER is
  sorts Nat State .
  op 0 : -> Nat .
  op s : Nat -> Nat .
  op c : Nat -> State .
  var N : Nat .
  rl [inc] : c(N) => c(s(N)) .
endm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner counter.quive"

waitFor "Quive>"
keys 'srew c(0) using inc * ; fail .' Enter
waitFor "srewrite in COUNTER : c(0) using inc * ; fail ."
keys C-c
waitFor "Debug(1)>"
keys 'resume .' Enter
sleep 0.2
keys C-c
waitFor "Debug(1)>" 2
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'continue .' Enter
waitFor "Warning: can't continue."
keys 'srew c(0) using inc ; inc .' Enter
waitFor "result State: c(s(s(0)))"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "Solution 1" || fail "the last srewrite printed no solution"
[ "$(screen | grep -c -F "Solution")" = 1 ] || fail "the aborted search reported a solution"
[ "$(screen | grep -c -F "No more solutions.")" = 1 ] || fail "the aborted search printed its end"

[ "$failures" = 0 ]
