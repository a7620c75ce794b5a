#!/usr/bin/env bash
# Instructions per rewrite of the reduction engine, counted by callgrind:
# only what runs inside the interpreter's reduce commands is counted
# (parsing, module set-up and printing are not), and the count is divided
# by the rewrites the commands report. Unlike CPU time it does not vary
# from run to run, so two builds can be compared on one program exactly.
#
# rewrite-instructions.sh QUIVE FILE.quive...
#
# Per file one line: name, rewrites, instructions, instructions per
# rewrite. Keep the programs small (a few million rewrites): callgrind
# runs them some fifty times slower.
set -u
quive=${1:?usage: rewrite-instructions.sh QUIVE FILE.quive...}
shift
[ $# -gt 0 ] || { echo "usage: rewrite-instructions.sh QUIVE FILE.quive..." >&2; exit 2; }
command -v valgrind >/dev/null || { echo "rewrite-instructions.sh: valgrind is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-24s %12s %14s %10s\n' program rewrites instructions per-rewrite
status=0
for program in "$@"; do
  name=$(basename "$program" .quive)
  rewrites=$("$quive" "$program" </dev/null 2>/dev/null | grep -o 'rewrites: [0-9]*' | awk '{s += $2} END {printf "%.0f\n", s}')
  if ! valgrind --tool=callgrind --toggle-collect='Interpreter::reduce*' \
         --callgrind-out-file="$work/$name.cg" "$quive" "$program" </dev/null >/dev/null 2>"$work/$name.log"; then
    printf '%-24s %12s %14s %10s\n' "$name" "$rewrites" fail -
    status=1
    continue
  fi
  instructions=$(grep -o 'Collected : [0-9]*' "$work/$name.log" | awk '{print $3}')
  if [ -z "$instructions" ] || [ "$rewrites" -eq 0 ]; then
    printf '%-24s %12s %14s %10s\n' "$name" "$rewrites" "${instructions:--}" -
    continue
  fi
  awk -v n="$name" -v r="$rewrites" -v i="$instructions" \
    'BEGIN {printf "%-24s %12.0f %14.0f %10.2f\n", n, r, i, i / r}'
done
exit $status
