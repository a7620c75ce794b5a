#!/usr/bin/env bash
# Control-C during a meta-level search that never ends, at a terminal
# driven through tmux: the debugger stops it as it stops a search at the
# object level, where tells that the search was asked for by a
# meta-evaluation, resume goes on with it, and abort ends the reduction
# with nothing in the place of the descent term: no result, no solution
# and no failure.
#
# meta-search-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=meta-search
source "$(dirname "$0")/../terminal-session.sh"

# Every state c(N) has one successor, and the goal's condition costs N
# rewrites and always fails: the search runs until it is stopped.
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
fmod TEST is
  protecting META-LEVEL .
  op counter : -> Module .
  eq counter = metaUpModule('COUNTER, false) .
endfm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner counter.quive"

waitFor "Quive>"
keys "red metaSearch(counter, 'c['0.Nat], 'c['N:Nat], 'f['N:Nat] = '0.Nat, '*, unbounded, 0) ." Enter
waitFor "reduce in TEST : metaSearch("
keys C-c
waitFor "Debug(1)>"
keys 'where .' Enter
waitFor "which arose while doing a meta-evaluation requested by:"
keys 'resume .' Enter
sleep 0.2
keys C-c
waitFor "Debug(1)>" 2
keys 'abort .' Enter
waitFor "Quive>" 2
keys "red 'done ." Enter
waitFor "result Sort: 'done"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "result ResultTriple" && fail "the aborted search gave a result"
screen | grep -q -F "failure" && fail "the aborted search answered that nothing was found"
screen | grep -c -F "result" | grep -q -x 1 || fail "the aborted reduction printed a result"

[ "$failures" = 0 ]
