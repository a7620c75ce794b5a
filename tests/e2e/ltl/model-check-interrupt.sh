#!/usr/bin/env bash
# Control-C during a model check of a system without end, at a terminal
# driven through tmux: the debugger stops the search; resume goes on with
# it, abort ends it cleanly without a result, and the next model check
# works as before.
#
# model-check-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=ltl
source "$(dirname "$0")/../terminal-session.sh"

# Every state c(N) has a successor c(s(N)) and the property holds in all
# of them: the search goes on until it is stopped. A property of the
# first step only needs two states.
cat > "$scratch/counter.quive" << 'END'
mod COUNTER is
  including MODEL-CHECKER .
  sorts Nat Counter .
  subsort Counter < State .
  op 0 : -> Nat [ctor] .
  op s : Nat -> Nat [ctor] .
  op c : Nat -> Counter [ctor] .
  op stuck : -> Prop [ctor] .
  op at : Nat -> Prop [ctor] .
  var N : Nat .
  rl [inc] : c(N) => c(s(N)) .
  eq c(N) |= at(N) = true .
endm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner counter.quive"

waitFor "Quive>"
keys 'red modelCheck(c(0), [] ~ stuck) .' Enter
waitFor "reduce in COUNTER : modelCheck(c(0), []~ stuck) ."
sleep 0.3
keys C-c
waitFor "Debug(1)>"
keys 'resume .' Enter
sleep 0.3
keys C-c
waitFor "Debug(1)>" 2
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'red modelCheck(c(0), O at(s(0))) .' Enter
waitFor "result Bool: true"
keys 'quit' Enter
waitFor "Bye."
[ "$(screen | grep -c -F "result")" = 1 ] || fail "the aborted model check printed a result"

[ "$failures" = 0 ]
