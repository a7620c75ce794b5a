#!/usr/bin/env bash
# A variant unification of two sums that has no end in sight (the folding
# of its hundreds of thousands of unifiers tests each against every one
# kept): its memory stays small (the garbage of the candidate bindings
# that each subsumption test tries is collected as it goes), and Control-C
# stops it: the command says nothing more and the next one runs. Input
# comes from a pipe with -interactive, so that the interrupt handler is
# installed; without it (a file run) the interrupt ends the process at
# once. The memory limit is left out in the sanitizer build, which cannot
# run under one.
#
# variant-unify-interrupt.sh QUIVE
set -u
trap '' PIPE
quive=$(realpath "$1")
scratch=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null
  exec 3>&- 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
limit="ulimit -v 600000"
ldd "$quive" 2> /dev/null | grep -q libasan && limit=true

cat > "$scratch/sums.quive" << 'EOF2'
fmod SUMS is
  sort S .
  op _+_ : S S -> S [assoc comm] .
  vars X1 X2 X3 X4 Y1 Y2 Y3 Y4 Y5 : S .
endfm
set show timing off .
EOF2
problem="variant unify X1 + X2 + X3 + X4 =? Y1 + Y2 + Y3 + Y4 + Y5 ."

send() { printf '%s\n' "$1" >&3; }
waitFor() {
  for _ in $(seq 400); do
    grep -q -F -- "$1" "$scratch/out" 2> /dev/null && return 0
    sleep 0.05
  done
  fail "no '$1' in the output"
  return 1
}
waitEnd() {
  for _ in $(seq 400); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2> /dev/null; then
    fail "$1: still running"
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
  pid=""
}

mkfifo "$scratch/in"
(cd "$scratch" && $limit && exec "$quive" -no-banner -no-wrap -interactive sums.quive) < "$scratch/in" \
  > "$scratch/out" 2> "$scratch/err" &
pid=$!
exec 3> "$scratch/in"
send "red X1 ."
waitFor "result S: X1"
send "$problem"
# Long enough for memory to run out before the garbage was collected.
sleep 4
kill -0 "$pid" 2> /dev/null || fail "the program ended during the variant unification"
kill -INT "$pid"
send "red X2 ."
waitFor "result S: X2"
send "quit"
exec 3>&-
waitEnd "interactive"
[ "$status" = 0 ] || fail "exit status $status"
grep -q -E "^(Unifier|No unifiers)" "$scratch/out" && fail "the interrupted command printed: $(grep -E "^(Unifier|No)" "$scratch/out" | head -3)"
[ -s "$scratch/err" ] && fail "standard error: $(cut -c 1-300 "$scratch/err")"

# A file run: the interrupt has its default effect.
mkfifo "$scratch/plain"
env --default-signal=INT "$quive" -no-banner "$scratch/sums.quive" < "$scratch/plain" > "$scratch/plain.out" 2>&1 &
pid=$!
exec 3> "$scratch/plain"
send "$problem"
sleep 1
kill -INT "$pid"
waitEnd "file run"
exec 3>&-
[ "$status" = 130 ] || fail "file run: exit status $status, not 130 (killed by SIGINT)"

[ "$failures" = 0 ]
