#!/usr/bin/env bash
# A build without an SMT solver says so once at start-up, and check and
# smt-search then do nothing (registered only for such builds).
#
# smt-unavailable.sh QUIVE.
set -u
quive=$1
input='check in INTEGER : X:Integer > 0 .
smt-search in INTEGER : 1 =>* X:Integer .
check in INTEGER : X:Integer < 0 .
'
err=$(printf '%s' "$input" | "$quive" -no-banner 2>&1 > /dev/null)
expected='Warning: built without an SMT solver: check and smt-search do nothing.'
if [ "$err" != "$expected" ]; then
  echo "FAILED: standard error was:"
  echo "$err"
  exit 1
fi
out=$(printf '%s' "$input" | "$quive" -no-banner 2> /dev/null)
if [ "$out" != "Quive> Bye." ]; then
  echo "FAILED: standard output was:"
  echo "$out"
  exit 1
fi
