#!/usr/bin/env bash
# Tokens far longer than the scanner's buffer, as operator names, in
# comments and in the argument of ls, are read whole: the name declared is
# the name reduced and printed, at lengths around the buffer's size and
# its doublings.
#
# long-tokens.sh QUIVE
set -u
quive=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

for length in 8191 16383 16384 16385 40000 1000000; do
  name=$(head -c "$length" /dev/zero | tr '\0' a)b
  {
    echo "fmod LONG is sort S . op $name : -> S . endfm"
    echo "*** $name"
    echo "red $name ."
    echo "ls -d $name/*"
  } > "$scratch/in.quive"
  expected=$(printf '%s\n' "==========================================" "reduce in LONG : $name ." \
    "rewrites: 0" "result S: $name" "Bye.")
  (cd "$scratch" && "$quive" -no-banner -no-wrap in.quive < /dev/null 2> /dev/null |
    sed -e 's/^Quive> //' -e '/^rewrites:/s/ in .*//' > out)
  if [ "$(cat "$scratch/out")" != "$expected" ]; then
    echo "FAILED at length $length: $(head -c 300 "$scratch/out")"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
