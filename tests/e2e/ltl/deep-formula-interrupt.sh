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
quive=$(realpath "$1")
source "$(dirname "$0")/../pipe-session.sh"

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

startPipe debugger "$quive" -no-banner -no-wrap -interactive "$scratch/five.quive"
send "red modelCheck(a, [] (pa -> O pb)) ."
waitFor debugger "result Bool: true"
prompts=0
for operation in "modelCheck(a, $formula)" "satSolve($formula)"; do
  send "red $operation ."
  sleep 1
  kill -INT "$pid"
  prompts=$((prompts + 1))
  waitFor debugger "Debug(1)>" $prompts || break
  send "resume ."
  sleep 0.5
  kill -INT "$pid"
  prompts=$((prompts + 1))
  waitFor debugger "Debug(1)>" $prompts || break
  send "abort ."
  send "red modelCheck(a, <> pc) ."
  waitFor debugger "result Bool: true" $((prompts / 2 + 1))
done
send "quit"
exec 3>&-
waitEnd debugger
[ "$status" = 0 ] || fail "exit status $status"
[ "$(grep -c "^result" "$scratch/debugger.out")" = 3 ] ||
  fail "an aborted command printed a result: $(grep "^result" "$scratch/debugger.out")"
[ -s "$scratch/debugger.err" ] && fail "standard error: $(cut -c 1-300 "$scratch/debugger.err")"

# A file run: the interrupt has its default effect.
endsAtInterrupt "file run" "red satSolve($formula) ." -no-banner "$scratch/five.quive"

[ "$failures" = 0 ]
