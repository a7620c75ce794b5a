#!/usr/bin/env bash
# Literal lists written out in the input, nested as deeply as they are
# long: a ; (a ; (... ; b)) to the right and ((a ; b) ; ...) ; b to the
# left, under four kinds of list operator (one whose lists become deques,
# one with an equation that never applies, one with a left identity and
# such an equation, one with a lazy strategy). Each list is reduced at N
# and at 2N elements; the cpu time of the command and the ratio of the two
# times (about 2 when the work is linear in the length) are printed.
#
# run-deep-list-benchmark.sh [QUIVE]; defaults to the release build;
# N=200000 by default. Each command runs several times; the best cpu time
# is kept. The figures are on the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
runs=${RUNS:-3}
n=${N:-200000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# module ATTRIBUTES EQUATION
module() {
  cat << END
fmod DEEP is
  sorts Elt List .
  subsort Elt < List .
  ops a b c : -> Elt [ctor] .
  op nil : -> List [ctor] .
  op _;_ : List List -> List [$1] .
  $2
  op first : List -> Elt .
  var L : List .
  var E : Elt .
  eq first(E ; L) = E .
endfm
set show timing on .
END
}

# nested SHAPE LENGTH: the literal list, right- or left-nested.
nested() {
  awk -v shape="$1" -v n="$2" 'BEGIN {
    if (shape == "right") {
      for (i = 1; i < n; ++i) printf "a ; (";
      printf "b";
      for (i = 1; i < n; ++i) printf ")";
    } else {
      for (i = 1; i < n; ++i) printf "(";
      printf "a";
      for (i = 1; i < n; ++i) printf " ; b)";
    }
  }'
}

# measure FILE: the best cpu ms of the command in it.
measure() {
  local best="" line cpu
  for ((r = 0; r < runs; ++r)); do
    line=$("$quive" -no-banner -no-wrap "$1" < /dev/null | grep '^rewrites: ' | tail -1)
    cpu=$(awk '{ c = $4; sub(/ms/, "", c); print c }' <<< "$line")
    if [ -z "$best" ] || [ "$cpu" -lt "$best" ]; then best=$cpu; fi
  done
  echo "$best"
}

kinds=(deque equation left-identity lazy)
declare -A attributes=([deque]="assoc id: nil ctor" [equation]="assoc id: nil ctor"
                       [left-identity]="assoc left id: nil ctor" [lazy]="assoc id: nil strat (0) ctor")
declare -A equations=([deque]="" [equation]="eq c ; c = c ." [left-identity]="eq c ; c = c ." [lazy]="eq c ; c = c .")
for shape in right left; do
  for length in "$n" $((2 * n)); do
    nested "$shape" "$length" > "$scratch/$shape-$length.list"
  done
done

summary=""
printf '%-14s %-6s %10s %10s %7s\n' operator nesting "$n ms" "$((2 * n)) ms" ratio
for kind in "${kinds[@]}"; do
  for shape in right left; do
    times=()
    for length in "$n" $((2 * n)); do
      file="$scratch/$kind-$shape-$length.quive"
      { module "${attributes[$kind]}" "${equations[$kind]}"
        printf 'red first('; cat "$scratch/$shape-$length.list"; printf ') .\n'; } > "$file"
      times+=("$(measure "$file")")
    done
    ratio=$(awk -v a="${times[0]}" -v b="${times[1]}" 'BEGIN { if (a == 0) print "-"; else printf "%.1f", b / a }')
    printf '%-14s %-6s %10d %10d %7s\n' "$kind" "$shape" "${times[0]}" "${times[1]}" "$ratio"
    summary+="$kind/$shape ${times[0]}ms ${times[1]}ms x$ratio; "
  done
done
echo "deep lists ($n and $((2 * n)) elements): $summary"
