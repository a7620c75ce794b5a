#!/usr/bin/env bash
# A command that runs out of memory is abandoned with a warning, and the
# session goes on with the next command, from a file and from a pipe, and
# ends normally; also when memory runs out again and again. Skipped in the
# sanitizer build, which cannot run under a limit on address space.
#
# out-of-memory.sh QUIVE
set -u
quive=$(realpath "$1")
if ldd "$quive" 2> /dev/null | grep -q libasan; then exit 77; fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# e(n) is s^(2^n) 0: 2^30 nodes do not fit in the limit.
explodeModule=$(cat << 'EOF2'
fmod EXPLODE is
  sort N .
  op 0 : -> N [ctor] .
  op s_ : N -> N [ctor] .
  op d : N -> N .
  op e : N -> N .
  var X : N .
  eq d(0) = 0 .
  eq d(s X) = s s d(X) .
  eq e(0) = s 0 .
  eq e(s X) = d(e(X)) .
endfm
EOF2
)
cat > "$scratch/explode.quive" << EOF2
$explodeModule
set show timing off .
red e(s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s 0) .
red e(s s s 0) .
EOF2

expected=$(cat << 'EOF2'
==========================================
reduce in EXPLODE : e(s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s 0) .
==========================================
reduce in EXPLODE : e(s s s 0) .
rewrites: 14
result N: s s s s s s s s 0
Bye.
EOF2
)
for input in file pipe; do
  if [ $input = file ]; then
    (ulimit -v 800000 && cd "$scratch" &&
      "$quive" -no-banner -no-wrap explode.quive < /dev/null > out 2> err)
  else
    (ulimit -v 800000 && cd "$scratch" && "$quive" -no-banner -no-wrap < explode.quive > out 2> err)
  fi
  status=$?
  [ "$status" = 0 ] || fail "$input: exit status $status"
  [ "$(sed 's/^Quive> //' "$scratch/out")" = "$expected" ] || fail "$input: standard output: $(cat "$scratch/out")"
  grep -q -x "Warning: .*line 14: out of memory: command abandoned." "$scratch/err" ||
    fail "$input: standard error: $(cat "$scratch/err")"
done

# Memory running out again and again: searches whose state graphs fill
# everything (what they built goes with them, so each starts afresh), a
# reduction, and then a command that needs little.
cat > "$scratch/again.quive" << EOF2
mod INF is
  protecting NAT .
  sort St .
  op st : Nat Nat -> St [ctor] .
  vars N M : Nat .
  rl st(N, M) => st(s N, M) .
endm
$explodeModule
set show timing off .
search [3] in INF : st(0, 0) =>* st(N:Nat, 2) .
search [3] in INF : st(0, 0) =>* st(N:Nat, 2) .
red in EXPLODE : e(s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s 0) .
search [3] in INF : st(0, 0) =>* st(N:Nat, 2) .
red in NAT : 1 + 1 .
EOF2
expected=$(cat << 'EOF2'
==========================================
search [3] in INF : st(0, 0) =>* st(N, 2) .
==========================================
search [3] in INF : st(0, 0) =>* st(N, 2) .
==========================================
reduce in EXPLODE : e(s s s s s s s s s s s s s s s s s s s s s s s s s s s s s s 0) .
==========================================
search [3] in INF : st(0, 0) =>* st(N, 2) .
==========================================
reduce in NAT : 1 + 1 .
rewrites: 1
result NzNat: 2
Bye.
EOF2
)
(ulimit -v 800000 && cd "$scratch" && "$quive" -no-banner -no-wrap again.quive < /dev/null > out 2> err)
status=$?
[ "$status" = 0 ] || fail "again: exit status $status"
[ "$(sed 's/^Quive> //' "$scratch/out")" = "$expected" ] || fail "again: standard output: $(cat "$scratch/out")"
for line in 21 22 23 24; do
  grep -q -x "Warning: .*line $line: out of memory: command abandoned." "$scratch/err" ||
    fail "again: no warning for line $line: $(cat "$scratch/err")"
done
[ "$(wc -l < "$scratch/err")" = 4 ] || fail "again: standard error: $(cat "$scratch/err")"

[ "$failures" = 0 ]
