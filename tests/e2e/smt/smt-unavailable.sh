#!/usr/bin/env bash
# A build without an SMT solver says so once, after the banner or else at
# the first check or smt-search, which then do nothing, or at the first
# metaCheck or metaSmtSearch, which then stay as they are (registered only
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

meta="red in META-LEVEL : metaCheck(metaUpModule('INTEGER, false), '_>_['X:Integer, '0.Integer]) .
red in META-LEVEL : metaSmtSearch(metaUpModule('INTEGER, false), 'X:Integer, 'Y:Integer, noCondition, '*, 0, unbounded, 0) .
check in INTEGER : X:Integer > 0 .
"
err=$(printf '%s' "$meta" | "$quive" -no-banner 2>&1 > /dev/null)
if [ "$err" != "$expected" ]; then
  echo "FAILED (meta-level): standard error was:"
  echo "$err"
  failures=$((failures + 1))
fi
out=$(printf '%s' "$meta" | "$quive" -no-banner 2> /dev/null)
for unreduced in "result [Bool]: metaCheck(" "result [SmtResult?]: metaSmtSearch("; do
  if ! printf '%s' "$out" | grep -q -F "$unreduced"; then
    echo "FAILED (meta-level): no '$unreduced' in standard output:"
    echo "$out"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
