#!/usr/bin/env bash
# Control-C during a search that never ends, at a terminal driven through
# tmux: the debugger stops the search; resume goes on with it, abort ends
# it cleanly, printing nothing more and keeping the graph for show path,
# but nothing to continue.
#
# search-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=search
source "$(dirname "$0")/../terminal-session.sh"

# Every state c(N) has one successor, and the goal's condition costs N
# rewrites and always fails: the search runs until it is stopped, slowing
# down as it goes, in little memory.
cat > "$scratch/counter.quive" << 'END'
mod COUNTER is
  sorts Nat State .
  op 0 : -> Nat .
  op s : Nat -> Nat .
  op f : Nat -> Nat .
  op c : Nat -> State .
  var N : Nat .
  eq f(s(N)) = f(N) .
  eq f(0) = s(0) .
  rl [inc] : c(N) => c(s(N)) .
endm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner counter.quive"

waitFor "Quive>"
keys 'search c(0) =>* c(N) such that f(N) = 0 .' Enter
waitFor "search in COUNTER : c(0) =>* c(N) such that f(N) = 0 ."
keys C-c
waitFor "Debug(1)>"
keys 'resume .' Enter
sleep 0.2
keys C-c
waitFor "Debug(1)>" 2
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'show path 3 .' Enter
waitFor "state 3, State: c(s(s(s(0))))"
keys 'show path labels 2 .' Enter
waitFor "inc" 2
keys 'continue .' Enter
waitFor "Warning: can't continue."
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "Solution" && fail "the search reported a solution"
screen | grep -q -F "No solution." && fail "the aborted search printed its end"

[ "$failures" = 0 ]
