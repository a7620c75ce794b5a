#!/usr/bin/env bash
# Control-C while natSystemSolve enumerates the solutions of a large
# system, at a terminal driven through tmux: the search stops, the
# debugger is entered, and abort ends the command; the next command runs.
#
# system-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=diophantine
source "$(dirname "$0")/../terminal-session.sh"

startSession "cd $scratch && env TERM=xterm $quive -no-banner"

waitFor "Quive>"
keys 'red in DIOPHANTINE : natSystemSolve(index(0, 0) |-> 3, index(0, 1) |-> 5, index(0, 2) |-> 7, index(0, 3) |-> 11, index(0, 4) |-> -13, index(0, 5) |-> -17, index(0, 6) |-> -19, index(0, 7) |-> -23, zeroVector, "gcd") .' Enter
waitFor "reduce in DIOPHANTINE : natSystemSolve"
sleep 0.5
keys C-c
waitFor "Debug(1)>"
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'red length("abc") .' Enter
waitFor "result NzNat: 3"
keys 'quit' Enter
waitFor "Bye."

[ "$failures" = 0 ]
