#!/usr/bin/env bash
# Terms nested 10^5 levels deep in the first, the middle and the last
# argument, parsed, reduced (with the standard strategy, a user strategy,
# a lazy operator and a memoised one, and while collections run), rewritten
# and printed. The inputs are too big to keep as files: each case writes
# its command, and its expected result line, from the same pieces.
#
# deep-terms.sh QUIVE [DEPTH]
set -u
quive=$1
depth=${2:-100000}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# repeat TEXT N: TEXT written N times.
repeat() {
  yes -- "$1" | head -n "$2" | tr -d '\n'
}

D=$depth
# f nested in its first argument, g in its middle one, f in its last.
first() { printf '%s%s%s' "$(repeat 'f(' "$D")" "$1" "$(repeat ", $2)" "$D")"; }
middle() { printf '%s%s%s' "$(repeat "g($2, " "$D")" "$1" "$(repeat ", $2)" "$D")"; }
last() { printf '%s%s%s' "$(repeat "f($2, " "$D")" "$1" "$(repeat ')' "$D")"; }

{
  cat << 'EOF'
mod DEEP is
  sort Nat .
  op 0 : -> Nat [ctor] .
  op s_ : Nat -> Nat [ctor] .
  op _+_ : Nat Nat -> Nat [prec 33] .
  op _*_ : Nat Nat -> Nat [prec 31] .
  op f : Nat Nat -> Nat [ctor] .
  op g : Nat Nat Nat -> Nat [ctor] .
  op a : -> Nat .
  op id : Nat -> Nat .
  op if : Nat Nat -> Nat [strat (1 0)] .
  op lazy : Nat -> Nat [strat (0)] .
  op m : Nat -> Nat [memo] .
  op keep : Nat Nat -> Nat .
  op fact : Nat -> Nat .
  vars N M : Nat .
  eq a = 0 .
  eq id(N) = N .
  eq if(0, N) = 0 .
  eq lazy(f(N, M)) = N .
  eq m(N) = N .
  eq N + 0 = N .
  eq N + s M = s (N + M) .
  eq N * 0 = 0 .
  eq N * s M = N * M + N .
  eq fact(0) = s 0 .
  eq fact(s N) = s N * fact(N) .
  eq keep(N, s M) = keep(N, M) .
  eq keep(N, 0) = N .
  rl [grow] : 0 => s 0 .
endm
set show timing off .
EOF
  echo "red id($(first 0 a)) ."
  echo "red id($(middle 0 a)) ."
  echo "red id($(last 0 a)) ."
  echo "red $(first 0 a | sed 's/f(/if(/g') ."
  echo "red lazy(f($(first 0 a), 0)) ."
  echo "red m($(first 0 a)) ."
  echo "red m($(first 0 a)) ."
  echo "red keep($(first 0 a), fact(s s s s s s s s 0)) ."
  echo "rew [1] $(last 0 0) ."
  echo "parse $(middle 0 a) ."
} > "$scratch/in.quive"

# The echo of each command, its statistics and its result, in order.
{
  echo "=========================================="
  expect() {
    echo "$1"
    echo "rewrites: $2"
    echo "result Nat: $3"
    echo "=========================================="
  }
  expect "reduce in DEEP : id($(first 0 a)) ." 2 "$(first 0 0)"
  expect "reduce in DEEP : id($(middle 0 a)) ." 2 "$(middle 0 0)"
  expect "reduce in DEEP : id($(last 0 a)) ." 2 "$(last 0 0)"
  expect "reduce in DEEP : $(first 0 a | sed 's/f(/if(/g') ." "$D" 0
  expect "reduce in DEEP : lazy(f($(first 0 a), 0)) ." 2 "$(first 0 0)"
  expect "reduce in DEEP : m($(first 0 a)) ." 2 "$(first 0 0)"
  expect "reduce in DEEP : m($(first 0 a)) ." 2 "$(first 0 0)"
  expect "reduce in DEEP : keep($(first 0 a), fact(s s s s s s s s 0)) ." 98400 "$(first 0 0)"
  echo "rewrite [1] in DEEP : $(last 0 0) ."
  echo "rewrites: 1"
  # Breadth first, the first 0 is the root's first argument.
  echo "result Nat: f(s 0, $(D=$((depth - 1)) && last 0 0))"
  echo "Nat: $(middle 0 a)"
  echo "Quive> Bye."
} > "$scratch/expected"

"$quive" -no-banner -no-wrap "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
status=$?
failed=0
if [ "$status" != 0 ]; then
  echo "exit status $status"
  failed=1
fi
if [ -s "$scratch/err" ]; then
  echo "standard error:"
  head -c 2000 "$scratch/err"
  failed=1
fi
# The lines are long: report only which ones differ, and where.
if ! cmp -s "$scratch/expected" "$scratch/out"; then
  echo "standard output differs:"
  diff "$scratch/expected" "$scratch/out" | cut -c 1-200 | head -40
  failed=1
fi
exit $failed
