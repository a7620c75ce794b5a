#!/usr/bin/env bash
# A fatal fault (a bus error, sent here by the test while a command runs)
# ends the process with the internal-error text and status 1, and what the
# commands wrote to standard output before it, still in the output buffer
# (here the echo of the command that was running), comes out first.
#
# fatal-errors.sh QUIVE
set -u
quive=$(realpath "$1")
scratch=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null; rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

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
cd "$scratch"
"$quive" -no-banner -no-wrap spin.quive < /dev/null > out 2> err &
pid=$!
# The warning of the command before says that the endless one has started.
for _ in $(seq 400); do
  grep -q "no module NOSUCH" err && break
  sleep 0.05
done
sleep 0.5
kill -BUS "$pid"
for _ in $(seq 400); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2> /dev/null; then
  fail "still running after the fault"
  kill -KILL "$pid"
fi
wait "$pid"
status=$?
pid=""
[ "$status" = 1 ] || fail "exit status $status"
[ "$(cat out)" = "$expected" ] || fail "standard output: $(cat out)"
grep -q -x "Quive internal error." err || fail "standard error: $(cat err)"

[ "$failures" = 0 ]
