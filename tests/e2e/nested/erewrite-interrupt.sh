#!/usr/bin/env bash
# Control-C during an erewrite that keeps two nested interpreters, each
# holding a module, and makes a third over and over, inserts the module,
# reduces in it and ends it, at a terminal driven through tmux: the
# debugger comes, abort ends the command and with it every interpreter it
# made, so that the next erewrite's first interpreter is number 0 again.
# The program's standard error goes to a file, which must hold nothing at
# the end: under the sanitizers nothing was leaked or used after its end.
#
# erewrite-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=nestedint
source "$(dirname "$0")/../terminal-session.sh"

cat > "$scratch/looping.quive" << 'END'
set show stats off .
mod LOOPING is
  including META-INTERPRETER .
  ops me home : -> Oid .
  ops User Home : -> Cid .
  op kept:_ : Nat -> Attribute .
  op got:_ : Oid -> Attribute .
  vars O I : Oid .
  var N K : Nat .
  var T : Term .
  var Ty : Type .
  op PEANO : -> Module .
  eq PEANO =
    (fmod 'PEANO is
       noImports
       sorts 'N .
       noSubsorts
       op 'z : nil -> 'N [ctor] .
       op 's_ : 'N -> 'N [ctor] .
       op '_+_ : 'N 'N -> 'N [noAttrs] .
       noMbs
       eq '_+_['X:N, 'z.N] = 'X:N [noAttrs] .
       eq '_+_['X:N, 's_['Y:N]] = 's_['_+_['X:N, 'Y:N]] [noAttrs] .
     endfm) .
  rl < me : User | kept: N > createdInterpreter(me, O, I)
  => < me : User | kept: N > insertModule(I, me, PEANO) .
  rl < me : User | kept: N > insertedModule(me, I)
  => if N < 2 then < me : User | kept: s N > createInterpreter(interpreterManager, me)
     else < me : User | kept: N > reduceTerm(I, me, 'PEANO, '_+_['s_['z.N], 's_['z.N]]) fi .
  rl < me : User | kept: N > reducedTerm(me, I, K, T, Ty)
  => < me : User | kept: N > quit(I, me) .
  rl < me : User | kept: N > bye(me, I)
  => < me : User | kept: N > createInterpreter(interpreterManager, me) .
  rl < me : User | none > createdInterpreter(me, interpreterManager, I)
  => < me : User | got: I > .
endm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner looping.quive 2> err; touch ended"

waitFor "Quive>"
keys "erew < me : User | kept: 0 > < home : Home | none > createInterpreter(interpreterManager, me) ." Enter
waitFor "erewrite in LOOPING : "
sleep 0.5
keys C-c
waitFor "Debug(1)>"
keys 'abort .' Enter
waitFor "Quive>" 2
keys "erew < me : User | none > < home : Home | none > createInterpreter(interpreterManager, me) ." Enter
waitFor "result Configuration: < me : User | got: interpreter(0) > < home : Home | none >"
keys 'quit' Enter
waitFor "Bye."
# The sanitizers report at the very end.
for _ in $(seq 600); do
  [ -f "$scratch/ended" ] && break
  sleep 0.05
done
[ -f "$scratch/ended" ] || fail "the program did not end"
[ -s "$scratch/err" ] && fail "standard error: $(cat "$scratch/err")"

[ "$failures" = 0 ]
