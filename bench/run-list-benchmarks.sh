#!/usr/bin/env bash
# The list workloads of list-workloads.quive run by the real interpreter
# (rewrites, cpu time and rewrites per second of each command, the best of
# three runs) beside the same work done natively by ListNativeBench on
# std::deque and std::vector, with the ratio of the two times. The
# interpreter's cpu times come in whole milliseconds: a workload that takes
# less than one has no rate and no ratio. The summary of every workload is
# on the last line.
#
# run-list-benchmarks.sh [QUIVE [LIST_NATIVE_BENCH]]; both default to the
# release build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
native=${2:-$here/../build/release/bench/ListNativeBench}

# Workload names, in the order of the commands of list-workloads.quive;
# the first command warms the collector up and is not reported.
names=(warm-up consLeft-1000000 consRight-1000000 queue-1000000 reverse-100000 append-1000000
       msort-1000 msort-10000 palindrome-1000 palindrome-10000 palindrome-100000)

declare -A rewrites best
for run in 1 2 3; do
  i=0
  while read -r count cpu; do
    name=${names[$i]}
    rewrites[$name]=$count
    if [ -z "${best[$name]:-}" ] || [ "$cpu" -lt "${best[$name]}" ]; then best[$name]=$cpu; fi
    i=$((i + 1))
  done < <("$quive" -no-banner -no-wrap "$here/list-workloads.quive" < /dev/null 2> /dev/null |
           awk '/^rewrites: [0-9]+ in [0-9]+ms cpu/ { ms = $4; sub(/ms/, "", ms); print $2, ms }')
done

declare -A nativeMs
if [ -x "$native" ]; then
  while read -r name ms; do nativeMs[$name]=$ms; done < <("$native")
fi

summary=""
printf '%-20s %10s %9s %14s %11s %8s\n' workload rewrites "cpu ms" "rewrites/s" "native ms" ratio
for name in "${names[@]:1}"; do
  count=${rewrites[$name]}
  ms=${best[$name]}
  rate=$(awk -v c="$count" -v m="$ms" 'BEGIN { if (m == 0) print "~"; else printf "%.2fM", c / m / 1000 }')
  n=${nativeMs[$name]:-}
  ratio=$(awk -v m="$ms" -v n="$n" 'BEGIN { if (n == "" || n == 0 || m == 0) print "-"; else printf "%.0f", m / n }')
  printf '%-20s %10d %9d %14s %11s %8s\n' "$name" "$count" "$ms" "$rate" "${n:--}" "$ratio"
  summary+="$name ${ms}ms ${rate}/s x$ratio; "
done
echo "lists: $summary"
