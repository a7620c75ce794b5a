#!/usr/bin/env bash
# Nested interpreters made and ended over and over: each round creates an
# interpreter, inserts PEANO's meta-module, reduces a sum in it and quits
# it (bench/nested/rounds.quive). One process runs BATCHES erewrite
# commands of ROUNDS rounds each; after each the resident set size of the
# process is read from /proc, so that memory that stays flat from batch to
# batch shows that nothing of an ended interpreter is kept. The time of a
# round comes from each command's statistics line.
#
# run-nested-benchmark.sh [ROUNDS [BATCHES [QUIVE]]]; 1000 rounds, 5
# batches, the release build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-1000}
batches=${2:-5}
quive=${3:-$here/../build/release/interpreter/quive}

scratch=$(mktemp -d)
trap 'exec 3>&- 2> /dev/null; [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null; rm -rf "$scratch"' EXIT
mkfifo "$scratch/in"
"$quive" -no-banner "$here/nested/rounds.quive" < "$scratch/in" > "$scratch/out" 2> "$scratch/err" &
pid=$!
exec 3> "$scratch/in"

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
# waitResults N: until N commands have printed their results.
waitResults() {
  for _ in $(seq 6000); do
    [ "$(grep -c '^result' "$scratch/out")" -ge "$1" ] && return 0
    kill -0 "$pid" 2> /dev/null || { echo "the interpreter ended:"; cat "$scratch/err"; exit 1; }
    sleep 0.05
  done
  echo "command $1 did not end"
  exit 1
}
echo "nested interpreters: $rounds rounds per batch"
# One reduction first, so that the module is ready and the first batch
# pays for no start-up.
echo "red ROUNDS(0) ." >&3
waitResults 1
echo "before: RSS $(rss) kB"
for batch in $(seq "$batches"); do
  echo "erew ROUNDS($rounds) ." >&3
  waitResults $((batch + 1))
  ms=$(grep '^rewrites: ' "$scratch/out" | tail -1 | sed -e 's/.* in \([0-9]*\)ms cpu.*/\1/')
  printf 'batch %d: %d rounds, %d ms cpu, %.1f us per round, RSS %d kB\n' \
    "$batch" "$rounds" "$ms" "$(awk -v ms="$ms" -v r="$rounds" 'BEGIN { print ms * 1000 / r }')" "$(rss)"
done
echo quit >&3
exec 3>&-
wait "$pid"
if grep -q '^result Configuration: < me : User | left: 0 >' "$scratch/out"; then :; else
  echo "the rounds did not all end:"; grep '^result' "$scratch/out" | tail -1; exit 1
fi
[ -s "$scratch/err" ] && { echo "standard error:"; cat "$scratch/err"; exit 1; }
exit 0
