#!/usr/bin/env bash
# The debugger at a terminal, driven through tmux: Control-C during a
# reduction that never ends enters the debugger, whose prompt shows its
# level; where, step, a nested debugger, abort, and the session going on.
#
# debugger-session.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
files=$(cd "$(dirname "$0")/../files" && pwd)
command -v tmux > /dev/null || exit 77

socket=$(mktemp -u /tmp/quive-tmux-XXXXXX)
scratch=$(mktemp -d)
cleanup() {
  tmux -S "$socket" kill-server 2> /dev/null
  rm -rf "$scratch" "$socket"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

session=interactive
screen() { tmux -S "$socket" capture-pane -p -t "$session:"; }
keys() { tmux -S "$socket" send-keys -t "$session:" "$@"; }

# waitFor PATTERN [COUNT]: until COUNT lines of the screen hold PATTERN.
waitFor() {
  local count=${2:-1}
  for _ in $(seq 600); do
    [ "$(screen | grep -c -F -- "$1")" -ge "$count" ] && return 0
    sleep 0.05
  done
  fail "no ${count} line(s) with '$1' on the screen:"
  screen
  return 1
}

# start NAME FILE: the program at a terminal, reading FILE first.
start() {
  tmux -S "$socket" new-session -d -s "$1" -x 100 -y 50 \
    "trap true INT; cd $files && env TERM=xterm $quive -no-banner $2; echo \$? > $scratch/$1.status; sleep 600"
}

start interactive spin.quive
start file spin-in-file.quive
start condition spin-condition.quive

waitFor "Quive>"
keys 'red f(a) .' Enter
waitFor "reduce in SPIN : f(a) ."
keys C-c
waitFor "Debug(1)>"
keys 'where .' Enter
waitFor "which arose while executing a top level command."
# A command typed in the debugger can stop in it again, one level deeper.
keys 'debug red f(b) .' Enter
waitFor "Debug(2)>"
keys 'abort .' Enter
waitFor "Debug(1)>" 3
keys 'step .' Enter
waitFor "*********** equation"
waitFor "Debug(1)>" 4
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'red b .' Enter
waitFor "result S: b"
keys 'quit' Enter
waitFor "Bye."
for _ in $(seq 600); do
  [ -s "$scratch/interactive.status" ] && break
  sleep 0.05
done
[ "$(cat "$scratch/interactive.status" 2> /dev/null)" = 0 ] || fail "quit did not end the session with status 0"
# Aborted commands print no result.
[ "$(screen | grep -c -F "result")" = 1 ] || fail "an aborted command printed a result"

session=file
waitFor "reduce in SPIN : f(a) ."
keys C-c
waitFor "Debug(1)>"
keys 'abort .' Enter
waitFor "Quive>"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "reduce in SPIN : b ." && fail "the rest of the file was read after Control-C"

# Stopped inside a condition's reduction, where and the trace show the
# condition's term as its own level, below the term whose equation asked.
session=condition
waitFor "Quive>"
keys 'red c(a) .' Enter
waitFor "reduce in SPIN-CONDITION : c(a) ."
keys C-c
waitFor "Debug(1)>"
keys 'where .' Enter
waitFor "which arose while executing a top level command."
screen | grep -A1 -F "which arose while checking a condition during the evaluation of:" | grep -q -F "c(a)" ||
  fail "where did not show the condition's level above c(a)"
screen | grep -A1 -F "Current term is:" | grep -q -F "f(" || fail "where did not start at the condition's term"
keys 'set trace on .' Enter
keys 'set trace whole on .' Enter
keys 'step .' Enter
waitFor "New: f("
screen | grep -q -F "Old: c(a)" && fail "the trace showed the outer term as the condition's whole term"
keys 'abort .' Enter
waitFor "Quive>" 2
keys 'quit' Enter
waitFor "Bye."

[ "$failures" = 0 ]
