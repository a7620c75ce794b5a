#!/usr/bin/env bash
# Control-C (SIGINT sent to the real program) stops every long operation a
# short input can start, and the session goes on: reduction and rewriting
# (through the debugger, where abort ends the command; also an equation
# that calls its own symbol again and again), the stack machine of sreduce,
# a massively ambiguous parse, a module whose statement is such a parse,
# and printing a result too large to print. Input comes from a pipe with
# -interactive, so that the interrupt handler is installed. With -batch, or
# from a pipe without -interactive, the interrupt has its default effect:
# the process ends, killed by the signal.
#
# interrupts.sh QUIVE
set -u
quive=$(realpath "$1")
source "$(dirname "$0")/../pipe-session.sh"

sum=$(printf '1 + %.0s' $(seq 799))1
cat > "$scratch/modules.quive" << EOF
fmod LOOP is
  sort N .
  op 0 : -> N [ctor] .
  op s_ : N -> N [ctor] .
  ops f g h : N -> N .
  op c : N N -> N [ctor] .
  op dup : N -> N .
  var X : N .
  eq f(X) = g(X) .
  eq g(X) = f(X) .
  eq h(X) = h(X) .
  eq dup(0) = 0 .
  eq dup(s X) = c(dup(X), dup(X)) .
endfm
mod SPIN is
  sort N .
  ops a b : -> N .
  rl a => b .
  rl b => a .
endm
fmod SUM is
  sort N .
  op 1 : -> N .
  op _+_ : N N -> N .
endfm
set show timing off .
EOF

# session NAME: starts the program on a fifo that this shell writes to
# through descriptor 3, and waits until it has read its files and answers:
# an interrupt while the files are read would give them up.
session() {
  startPipe "$1" "$quive" -no-banner -no-wrap -interactive "$scratch/modules.quive"
  send "red in LOOP : 0 ."
  waitFor "$1" "result N: 0"
}
# interrupt: the command just sent has started (its echo is still in the
# output buffer); let it run a little, then Control-C.
interrupt() {
  sleep 0.5
  kill -INT "$pid"
}
# finish NAME: quit, and the program must end with status 0.
finish() {
  send "quit"
  exec 3>&-
  waitEnd "$1"
  [ "$status" = 0 ] || fail "$1: exit status $status"
}

# Reduction and rewriting: the debugger takes over, abort ends the command.
session rewriting
send "red in LOOP : f(0) ."
interrupt
waitFor rewriting "Debug(1)>" && send "abort ."
send "red in LOOP : h(0) ."
interrupt
waitFor rewriting "Debug(1)>" && send "abort ."
send "rew in SPIN : a ."
interrupt
waitFor rewriting "Debug(1)>" && send "abort ."
# The stack machine has no debugger: the command just ends.
send "sred in LOOP : f(0) ."
interrupt
send "red in LOOP : s 0 ."
waitFor rewriting "result N: s 0"
finish rewriting
[ "$(grep -c 'Debug(1)>' "$scratch/rewriting.out")" = 3 ] || fail "rewriting: not three debugger prompts"
[ -s "$scratch/rewriting.err" ] && fail "rewriting: standard error: $(cat "$scratch/rewriting.err")"

# A parse, a module that needs one, and printing: each stops and the next
# command runs.
session other
send "parse in SUM : $sum ."
interrupt
send "red in LOOP : s 0 ."
waitFor other "result N: s 0"
send "fmod AMBIGUOUS is including SUM . eq $sum = 1 . endfm"
send "show all ."
interrupt
send "red in LOOP : s s 0 ."
waitFor other "result N: s s 0"
# The module lost a statement: it cannot be used.
send "red in AMBIGUOUS : 1 ."
send "red in LOOP : s s s s 0 ."
waitFor other "result N: s s s s 0"
send "red in LOOP : dup(s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s 0) ."
interrupt
send "red in LOOP : s s s 0 ."
waitFor other "result N: s s s 0"
finish other
expectedErr=$(printf 'Warning: <standard input>, line 4: module AMBIGUOUS is unusable due to unpatchable errors.\n%.0s' 1 2)
[ "$(cat "$scratch/other.err")" = "$expectedErr" ] || fail "other: standard error: $(cut -c 1-200 "$scratch/other.err")"

# -batch, and a pipe without -interactive: the signal ends the program.
endsAtInterrupt batch "red in LOOP : f(0) ." -no-banner -batch -interactive "$scratch/modules.quive"
endsAtInterrupt pipe "red in LOOP : f(0) ." -no-banner "$scratch/modules.quive"

[ "$failures" = 0 ]
