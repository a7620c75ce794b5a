#!/usr/bin/env bash
# CPU time of every program in a directory under reduce and under the stack
# machine (sreduce), side by side, so that the two are compared in one run.
#
# run-programs.sh DIR [QUIVE]    (QUIVE defaults to the release build)
#
# Each DIR/*.quive runs twice: as it is, and with every reduce command
# (red, reduce) turned into sreduce. The time of a run is the sum of the CPU
# times its commands report (parsing, module set-up and printing are not
# in it); each run has a limit of BENCH_LIMIT_S seconds (default 60). Per
# program one line: name, reduce seconds, sreduce seconds, the speed-up
# reduce/sreduce, and whether the two runs printed the same results and
# rewrite counts ("refused" when the machine compiled none of the
# program's commands, "fail" when a run did not finish). The last line sums
# up the programs run by both.
set -u
dir=${1:?usage: run-programs.sh DIR [QUIVE]}
here=$(cd "$(dirname "$0")" && pwd)
quive=${2:-$here/../build/release/interpreter/quive}
limit=${BENCH_LIMIT_S:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The commands' CPU milliseconds, summed; empty when no command reported.
cpuMs() {
  grep -o 'in [0-9]*ms cpu' "$1" | awk '{s += $2; n++} END {if (n) print s}'
}
# Results and rewrite counts, without the timing figures.
outcome() {
  grep -E '^(result|rewrites:)' "$1" | sed 's/ in [0-9]*ms cpu.*//'
}

printf '%-24s %10s %10s %8s  %s\n' program reduce-s sreduce-s speed-up same
nrBoth=0
reduceTotal=0
sreduceTotal=0
for program in "$dir"/*.quive; do
  [ -e "$program" ] || continue
  name=$(basename "$program" .quive)
  sed -E 's/^(red|reduce)([[:space:]])/sreduce\2/' "$program" > "$work/$name.s.quive"
  status=ok
  timeout "$limit" "$quive" -no-banner -no-tecla -no-ansi-color -no-wrap "$program" < /dev/null \
    > "$work/$name.r.out" 2> /dev/null || status=fail
  timeout "$limit" "$quive" -no-banner -no-tecla -no-ansi-color -no-wrap "$work/$name.s.quive" < /dev/null \
    > "$work/$name.s.out" 2> /dev/null || status=fail
  r=$(cpuMs "$work/$name.r.out")
  s=$(cpuMs "$work/$name.s.out")
  if [ "$status" = fail ]; then
    same=fail
  elif [ -z "$s" ] || ! grep -q '^result' "$work/$name.s.out"; then
    same=refused
  elif [ "$(outcome "$work/$name.r.out")" = "$(outcome "$work/$name.s.out")" ]; then
    same=yes
  else
    same=no
  fi
  rs=$(awk -v m="${r:-}" 'BEGIN {if (m == "") print "-"; else printf "%.3f", m / 1000}')
  ss=$(awk -v m="${s:-}" -v k="$same" 'BEGIN {if (m == "" || k == "refused") print "-"; else printf "%.3f", m / 1000}')
  up=-
  if [ "$same" = yes ] && [ -n "$r" ] && [ -n "$s" ] && [ "$s" -gt 0 ]; then
    up=$(awk -v a="$r" -v b="$s" 'BEGIN {printf "%.2f", a / b}')
    nrBoth=$((nrBoth + 1))
    reduceTotal=$((reduceTotal + r))
    sreduceTotal=$((sreduceTotal + s))
  fi
  printf '%-24s %10s %10s %8s  %s\n' "$name" "$rs" "$ss" "$up" "$same"
done
awk -v n="$nrBoth" -v r="$reduceTotal" -v s="$sreduceTotal" 'BEGIN {
  if (n == 0 || s == 0) print "programs: none run by both";
  else printf "programs: %d run by both, reduce %.3f s, sreduce %.3f s, speed-up %.2f\n", n, r / 1000, s / 1000, r / s }'
