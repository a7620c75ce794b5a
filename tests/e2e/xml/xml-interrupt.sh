#!/usr/bin/env bash
# Control-C with an XML log open, at a terminal driven through tmux: a
# search and a reduction stopped by Control-C, aborted in the debugger or
# left by quit or end of input there, and Control-C at the prompt. Every
# log must end as a complete, well-formed document: it holds the command
# elements, no result of the aborted commands, and the results of the
# commands after them.
#
# xml-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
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

screen() { tmux -S "$socket" capture-pane -p -S - -t "$1:"; }
keys() {
  local name=$1
  shift
  tmux -S "$socket" send-keys -t "$name:" "$@"
}

# waitFor NAME PATTERN [COUNT]: until COUNT lines of the screen hold PATTERN.
waitFor() {
  local count=${3:-1}
  for _ in $(seq 600); do
    [ "$(screen "$1" | grep -c -F -- "$2")" -ge "$count" ] && return 0
    sleep 0.05
  done
  fail "session $1: no ${count} line(s) with '$2' on the screen:"
  screen "$1"
  return 1
}

waitForExit() {
  for _ in $(seq 600); do
    [ -s "$scratch/$1.status" ] && return 0
    sleep 0.05
  done
  fail "session $1 did not end"
  return 1
}

# checkLog NAME PATTERN...: the session's log is well-formed, ends the
# document and holds each pattern (a fixed string) on some line.
checkLog() {
  local name=$1
  shift
  local log=$scratch/$name.xml
  xmllint --noout "$log" || fail "session $name: the log is not well-formed"
  [ "$(tail -n 1 "$log")" = "</quiveml>" ] || fail "session $name: the log does not end the document"
  for pattern in "$@"; do
    grep -q -F -- "$pattern" "$log" || fail "session $name: no '$pattern' in the log"
  done
}

# A search that runs until it is stopped (see search/search-interrupt.sh)
# and a reduction that loops between two terms.
cat > "$scratch/loops.quive" << 'END'
mod LOOPS is
  sorts Nat State .
  op 0 : -> Nat .
  op s : Nat -> Nat .
  op f : Nat -> Nat .
  op c : Nat -> State .
  ops a b : -> Nat .
  op g : Nat -> Nat .
  var N : Nat .
  eq f(s(N)) = f(N) .
  eq f(0) = s(0) .
  eq g(a) = g(b) .
  eq g(b) = g(a) .
  rl [inc] : c(N) => c(s(N)) .
endm
set show timing off .
END

start() {
  local name=$1
  tmux -S "$socket" new-session -d -s "$name" -x 100 -y 50 \
    "trap true INT; cd $scratch && env TERM=xterm $quive -no-banner -xml-log=$name.xml loops.quive; \
     echo \$? > $scratch/$name.status; sleep 600"
}

# Control-C during a search, abort, a reduction, Control-C at the prompt,
# quit.
start search
waitFor search "Quive>"
keys search 'search c(0) =>* c(N) such that f(N) = 0 .' Enter
waitFor search "search in LOOPS : c(0) =>* c(N) such that f(N) = 0 ."
keys search C-c
waitFor search "Debug(1)>"
keys search 'abort .' Enter
waitFor search "Quive>" 2
keys search 'red f(s(0)) .' Enter
waitFor search "result Nat: s(0)"
keys search 'red 0' C-c
sleep 0.2
keys search 'quit' Enter
waitForExit search && checkLog search '<search module="LOOPS" search-type="=>*">' '<reduce module="LOOPS">' \
  '<result total-rewrites="2">'
grep -q -F "<search-result" "$scratch/search.xml" && fail "session search: the aborted search logged a result"

# Control-C during a reduction, then quit in the debugger.
start reduce
waitFor reduce "Quive>"
keys reduce 'red g(a) .' Enter
waitFor reduce "reduce in LOOPS : g(a) ."
keys reduce C-c
waitFor reduce "Debug(1)>"
keys reduce 'quit .' Enter
waitForExit reduce && checkLog reduce '<reduce module="LOOPS">'
grep -q -F "<result" "$scratch/reduce.xml" && fail "session reduce: the stopped reduction logged a result"

# Control-C during a reduction, then end of input in the debugger.
start eof
waitFor eof "Quive>"
keys eof 'red g(b) .' Enter
waitFor eof "reduce in LOOPS : g(b) ."
keys eof C-c
waitFor eof "Debug(1)>"
keys eof C-d
waitForExit eof && checkLog eof '<reduce module="LOOPS">'

[ "$failures" = 0 ]
