#!/usr/bin/env bash
# Control-C while random(N) walks far ahead, at a terminal driven through
# tmux: the walk stops, the debugger is entered, and abort ends the
# command; the next command runs.
#
# random-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=random
source "$(dirname "$0")/../terminal-session.sh"

startSession "cd $scratch && env TERM=xterm $quive -no-banner"

waitFor "Quive>"
keys 'red in RANDOM : random(1000000000000000000) .' Enter
waitFor "reduce in RANDOM : random(1000000000000000000) ."
sleep 0.5
keys C-c
waitFor "Debug(1)>"
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'red random(1) .' Enter
waitFor "result NzNat: 2546248239"
keys 'quit' Enter
waitFor "Bye."

[ "$failures" = 0 ]
