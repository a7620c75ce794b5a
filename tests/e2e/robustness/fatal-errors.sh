#!/usr/bin/env bash
# A fatal fault (a bus error, sent here by the test while a command runs)
# ends the process with the internal-error text and status 1, and what the
# commands wrote to standard output before it, still in the output buffer
# (here the echo of the command that was running), comes out first.
#
# fatal-errors.sh QUIVE
set -u
quive=$(realpath "$1")
source "$(dirname "$0")/../pipe-session.sh"

cat > "$scratch/spin.quive" << 'EOF2'
mod SPIN is
  sort N .
  ops a b : -> N .
  rl a => b .
  rl b => a .
endm
set show timing off .
red in SPIN : a .
red in NOSUCH : a .
rew in SPIN : a .
EOF2
expected=$(cat << 'EOF2'
==========================================
reduce in SPIN : a .
rewrites: 0
result N: a
==========================================
rewrite in SPIN : a .
EOF2
)
startPipe spin "$quive" -no-banner -no-wrap "$scratch/spin.quive"
exec 3>&-
# The warning of the command before says that the endless one has started.
for _ in $(seq 400); do
  grep -q "no module NOSUCH" "$scratch/spin.err" && break
  sleep 0.05
done
sleep 0.5
kill -BUS "$pid"
waitEnd spin
[ "$status" = 1 ] || fail "exit status $status"
[ "$(cat "$scratch/spin.out")" = "$expected" ] || fail "standard output: $(cat "$scratch/spin.out")"
grep -q -x "Quive internal error." "$scratch/spin.err" || fail "standard error: $(cat "$scratch/spin.err")"

[ "$failures" = 0 ]
