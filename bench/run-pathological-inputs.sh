#!/usr/bin/env bash
# Time and peak memory of the real interpreter on small inputs that once
# cost far more than their size: a 5 MB token, statements nested 10^4 and
# 3 * 10^4 deep on either side of an equation, a massively ambiguous sum of
# 300 and 800 operands, and 2,000 normal-form commands of a 1,000-node
# term. Each case prints one line; the last line sums them up.
#
# run-pathological-inputs.sh [QUIVE]; defaults to the release build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# TEXT written N times (TEXT holds no "/" or "&").
repeat() { printf '%*s' "$2" '' | sed "s/ /$1/g"; }
nested() { printf '%s%s%s' "$(repeat 'f(' "$1")" "$2" "$(repeat ')' "$1")"; }
module='fmod D is sort S . ops f g : S -> S . op a : -> S . op c : S S -> S [ctor] . var X : S .'

echo "red $(head -c 5000000 /dev/zero | tr '\0' a) ." > "$scratch/long-token.quive"
for depth in 10000 30000; do
  printf '%s\neq %s = a .\nendfm\nred g(a) .\n' "$module" "$(nested $depth X)" > "$scratch/lhs-$depth.quive"
  printf '%s\neq g(X) = %s .\nendfm\nred g(a) .\n' "$module" "$(nested $depth X)" > "$scratch/rhs-$depth.quive"
done
for operands in 300 800; do
  printf 'fmod SUM is sort N . op 1 : -> N . op _+_ : N N -> N . endfm\nparse %s1 .\n' \
    "$(repeat '1 + ' $((operands - 1)))" > "$scratch/sum-$operands.quive"
done
{
  echo "$module endfm"
  chain="$(repeat 'c(a, ' 1000)a$(repeat ')' 1000)"
  for _ in $(seq 2000); do echo "red $chain ."; done
} > "$scratch/normal-forms.quive"

summary=""
for name in long-token lhs-10000 lhs-30000 rhs-10000 rhs-30000 sum-300 sum-800 normal-forms; do
  /usr/bin/time -f '%e %M' -o "$scratch/time" "$quive" -no-banner "$scratch/$name.quive" \
    < /dev/null > /dev/null 2>&1 || true
  read -r seconds kilobytes < "$scratch/time"
  printf '%-14s %8.2f s %8d MB\n' "$name" "$seconds" $((kilobytes / 1024))
  summary+="$name ${seconds}s $((kilobytes / 1024))MB; "
done
echo "pathological inputs: $summary"
