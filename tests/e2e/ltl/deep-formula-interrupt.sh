#!/usr/bin/env bash
# Control-C during the construction of a property automaton that is
# exponential in its formula (80 nested temporal operators over a system of
# five states): in modelCheck and in satSolve the debugger takes over
# within moments, resume goes on with the construction, abort ends the
# command without a result, and the next command runs normally. Input comes
# from a pipe with -interactive, so that the interrupt handler is
# installed; without it (a file run) the interrupt ends the process at
# once.
#
# deep-formula-interrupt.sh QUIVE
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

# [], <>, O, ~, U and R in turn, each over the formula below it.
formula=pa
ops=('[]' '<>' 'O' '~' 'U' 'R')
props=(pa pb pc pd pe)
for k in $(seq 1 80); do
  op=${ops[$((k % 6))]}
  p=${props[$((k % 5))]}
  case $op in
    U | R) formula="($p $op $formula)" ;;
    *) formula="$op ($formula)" ;;
  esac
done
cat > "$scratch/five.quive" << 'EOF2'
mod FIVE is
  including MODEL-CHECKER .
  including SAT-SOLVER .
  sort Place .
  subsort Place < State .
  ops a b c d e : -> Place [ctor] .
  ops pa pb pc pd pe : -> Prop [ctor] .
  rl a => b .
  rl b => c .
  rl c => d .
  rl d => e .
  rl e => a .
  rl c => a .
  eq a |= pa = true .
  eq b |= pb = true .
  eq c |= pc = true .
  eq d |= pd = true .
  eq e |= pe = true .
endm
set show timing off .
EOF2

send() { printf '%s\n' "$1" >&3; }
# waitFor TEXT [COUNT]: until the output holds TEXT at least COUNT times
# (at most 20 s).
waitFor() {
  for _ in $(seq 400); do
    [ "$(grep -o -F -- "$1" "$scratch/out" 2> /dev/null | wc -l)" -ge "${2:-1}" ] && return 0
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
"$quive" -no-banner -no-wrap -interactive "$scratch/five.quive" < "$scratch/in" > "$scratch/out" 2> "$scratch/err" &
pid=$!
exec 3> "$scratch/in"
send "red modelCheck(a, [] (pa -> O pb)) ."
waitFor "result Bool: true"
prompts=0
for operation in "modelCheck(a, $formula)" "satSolve($formula)"; do
  send "red $operation ."
  sleep 1
  kill -INT "$pid"
  prompts=$((prompts + 1))
  waitFor "Debug(1)>" $prompts || break
  send "resume ."
  sleep 0.5
  kill -INT "$pid"
  prompts=$((prompts + 1))
  waitFor "Debug(1)>" $prompts || break
  send "abort ."
  send "red modelCheck(a, <> pc) ."
  waitFor "result Bool: true" $((prompts / 2 + 1))
done
send "quit"
exec 3>&-
waitEnd "debugger"
[ "$status" = 0 ] || fail "exit status $status"
[ "$(grep -c "^result" "$scratch/out")" = 3 ] || fail "an aborted command printed a result: $(grep "^result" "$scratch/out")"
[ -s "$scratch/err" ] && fail "standard error: $(cut -c 1-300 "$scratch/err")"

# A file run: the interrupt has its default effect.
mkfifo "$scratch/plain"
env --default-signal=INT "$quive" -no-banner "$scratch/five.quive" < "$scratch/plain" > "$scratch/plain.out" 2>&1 &
pid=$!
exec 3> "$scratch/plain"
send "red satSolve($formula) ."
sleep 1
kill -INT "$pid"
waitEnd "file run"
exec 3>&-
[ "$status" = 130 ] || fail "file run: exit status $status, not 130 (killed by SIGINT)"

[ "$failures" = 0 ]
