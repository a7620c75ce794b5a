#!/usr/bin/env bash
# Commands whose term is already in normal form reach no collection point
# of the engine; the garbage they leave is collected at the end of the
# command when the collector asks for it, so that memory stays bounded
# over thousands of them. With show gc on, each collection prints its
# figures.
#
# end-of-command-collection.sh QUIVE
set -u
quive=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

chain=$(printf 'c(z, %.0s' $(seq 1000))z$(printf ')%.0s' $(seq 1000))
{
  echo 'fmod T is sort N . op z : -> N [ctor] . op c : N N -> N [ctor] . endfm'
  echo 'set show gc on .'
  for _ in $(seq 2000); do echo "red $chain ."; done
} > "$scratch/in.quive"
"$quive" -no-banner "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
status=$?
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }
[ -s "$scratch/err" ] && { echo "standard error:"; head -c 1000 "$scratch/err"; exit 1; }
collections=$(grep -c '^Arenas: ' "$scratch/out")
most=$(grep '^Arenas: ' "$scratch/out" | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
# Each command leaves about 1000 dead nodes: 2000 of them would fill over
# 350 arenas of 5460 cells if nothing were collected.
[ "$collections" -gt 0 ] || { echo "no collection in 2000 commands"; exit 1; }
[ "$most" -lt 20 ] || { echo "memory grew to $most arenas"; exit 1; }
