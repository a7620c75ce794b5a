#!/usr/bin/env bash
# Control-C during variant searches that have no end in sight, from a pipe
# with -interactive, so that the interrupt handler is installed:
# - a variant unification of two sums (the folding of its hundreds of
#   thousands of unifiers tests each against every one kept): its memory
#   stays small meanwhile (the garbage of the candidate bindings that each
#   subsumption test tries is collected as it goes), and the interrupt stops
#   it: the command says nothing more and the next one runs;
# - irredundant variants of a term whose reduction never ends (each step
#   makes it deeper): the debugger takes over, and abort ends the command
#   at once, doing nothing with the term the reduction had reached.
# Without the handler (a file run) the interrupt ends the process at once.
# The memory limit is left out in the sanitizer build, which cannot run
# under one.
#
# variant-interrupt.sh QUIVE
set -u
quive=$(realpath "$1")
source "$(dirname "$0")/../pipe-session.sh"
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

startPipe limited bash -c "$limit && exec \"\$0\" -no-banner -no-wrap -interactive \"\$1\"" "$quive" "$scratch/sums.quive"
send "red X1 ."
waitFor limited "result S: X1"
send "$problem"
# Long enough for memory to run out before the garbage was collected.
sleep 4
kill -0 "$pid" 2> /dev/null || fail "the program ended during the variant unification"
kill -INT "$pid"
send "red X2 ."
waitFor limited "result S: X2"
send "quit"
exec 3>&-
waitEnd limited
[ "$status" = 0 ] || fail "exit status $status"
grep -q -E "^(Unifier|No unifiers)" "$scratch/limited.out" &&
  fail "the interrupted command printed: $(grep -E "^(Unifier|No)" "$scratch/limited.out" | head -n 3)"
[ -s "$scratch/limited.err" ] && fail "standard error: $(cut -c 1-300 "$scratch/limited.err")"

cat > "$scratch/grow.quive" << 'EOF2'
fmod GROW is
  sorts A B .
  subsort A < B .
  op e : -> B .
  op f : B B -> B [assoc comm right id: e] .
  op m : A -> A .
  var X : B .
  var Q : A .
  eq f(Q, X) = m(Q) [variant] .
endfm
EOF2
startPipe grow "$quive" -no-banner -no-wrap -interactive "$scratch/grow.quive"
send "red e ."
waitFor grow "result B: e"
send "get irredundant variants m(Q) ."
sleep 1
kill -INT "$pid"
waitFor grow "Debug(1)>"
send "abort ."
send "red e ."
waitFor grow "result B: e" 2
send "quit"
exec 3>&-
waitEnd grow
[ "$status" = 0 ] || fail "grow: exit status $status"
grep -q "^Variant" "$scratch/grow.out" && fail "the aborted command printed a variant"

# A file run: the interrupt has its default effect.
endsAtInterrupt "file run" "$problem" -no-banner "$scratch/sums.quive"

[ "$failures" = 0 ]
