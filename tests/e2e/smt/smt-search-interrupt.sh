#!/usr/bin/env bash
# Control-C during a search modulo SMT that never ends, at a terminal
# driven through tmux: the debugger stops the search; resume goes on with
# it, abort ends it cleanly, printing nothing more.
#
# smt-search-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=smt
source "$(dirname "$0")/../terminal-session.sh"

# The clock ticks for ever, and the goal's constraint (a negative value of
# a clock started at 0) never holds.
cat > "$scratch/clock.quive" << 'END'
set include BOOL off .
mod CLOCK is
  protecting INTEGER .
  sort State .
  op <_> : Integer -> State [ctor] .
  vars X Y : Integer .
  crl [tick] : < X > => < Y > if Y === X + 1 = true [nonexec] .
endm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner clock.quive"

waitFor "Quive>"
keys 'smt-search < X:Integer > =>* < Y:Integer > such that X:Integer === 0 and Y:Integer < 0 = true .' Enter
waitFor "smt-search in CLOCK : < X > =>* < Y > such that X === 0 and Y < 0 = true ."
sleep 0.2
keys C-c
waitFor "Debug(1)>"
keys 'resume .' Enter
sleep 0.2
keys C-c
waitFor "Debug(1)>" 2
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'check in CLOCK : X:Integer < 0 .' Enter
waitFor "Result from sat solver is: sat"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "Solution" && fail "the search reported a solution"

[ "$failures" = 0 ]
