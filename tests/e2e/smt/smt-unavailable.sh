#!/usr/bin/env bash
# A build without an SMT solver says so once, after the banner or else at
# the first check or smt-search, which then do nothing (registered only
# for such builds).
#
# smt-unavailable.sh QUIVE.
set -u
quive=$1
input='check in INTEGER : X:Integer > 0 .
smt-search in INTEGER : 1 =>* X:Integer .
check in INTEGER : X:Integer < 0 .
'
expected='Warning: built without an SMT solver: check and smt-search do nothing.'
failures=0
for banner in -no-banner -banner; do
  args=()
  [ "$banner" = -no-banner ] && args=(-no-banner)
  err=$(printf '%s' "$input" | "$quive" "${args[@]}" 2>&1 > /dev/null)
  if [ "$err" != "$expected" ]; then
    echo "FAILED ($banner): standard error was:"
    echo "$err"
    failures=$((failures + 1))
  fi
  out=$(printf '%s' "$input" | "$quive" "${args[@]}" 2> /dev/null)
  if printf '%s' "$out" | grep -q -E "Result from|Solution|====="; then
    echo "FAILED ($banner): standard output was:"
    echo "$out"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
