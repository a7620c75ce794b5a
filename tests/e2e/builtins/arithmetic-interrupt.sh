#!/usr/bin/env bash
# Control-C during long arithmetic, at a terminal driven through tmux: the
# built-in steps notice the interrupt and enter the debugger, where the
# current term can be seen; abort ends the command and the next one runs.
#
# arithmetic-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=arith
source "$(dirname "$0")/../terminal-session.sh"

# Each step squares a number modulo a prime and counts down from 10^12:
# arithmetic for as long as it is let run.
cat > "$scratch/powers.quive" << 'END'
fmod POWERS is
  protecting NAT .
  op run : Nat Nat -> Nat .
  vars N A : Nat .
  eq run(0, A) = A .
  eq run(s N, A) = run(N, (A * A + 1) rem 1000000007) .
endfm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner powers.quive"

waitFor "Quive>"
keys 'red run(1000000000000, 3) .' Enter
waitFor "reduce in POWERS : run(1000000000000, 3) ."
sleep 0.5
keys C-c
waitFor "Debug(1)>"
keys 'where .' Enter
waitFor "which arose while executing a top level command."
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'red 2 ^ 10 .' Enter
waitFor "result NzNat: 1024"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "result NzNat: " || fail "no result after the abort"
screen | grep -c -F "rewrites:" | grep -qx 1 || fail "the aborted command printed statistics"

[ "$failures" = 0 ]
