#!/usr/bin/env bash
# Time and memory of long import chains: N modules, each importing the one
# before it. Two shapes: "shared" has one sort, and each module adds a
# constant, an operator and an equation (so each module parses a statement
# in a grammar of everything it inherits), with a reduction in the last
# module at the end; "kinds" gives each module a sort and two operators of
# its own and no statements, so that flattening alone is measured. Every
# module holds a copy of everything it inherits, so the work and memory
# grow with N squared.
#
# import-chains.sh [QUIVE [LENGTHS...]]; QUIVE defaults to the release
# build, the lengths to 500 1000 2000. A summary of every run is on the
# last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quive=${1:-$here/../build/release/interpreter/quive}
shift || true
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(500 1000 2000)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shared() {
  local n=$1
  echo "fmod M0 is sort S . op c0 : -> S . endfm"
  for ((i = 1; i < n; i++)); do
    echo "fmod M$i is pr M$((i - 1)) . op c$i : -> S . op f$i : S -> S . eq f$i(c$i) = c$((i - 1)) . endfm"
  done
  echo "red in M$((n - 1)) : f$((n - 1))(c$((n - 1))) ."
}

kinds() {
  local n=$1
  echo "fmod M0 is sort S0 . op c0 : -> S0 . endfm"
  for ((i = 1; i < n; i++)); do
    echo "fmod M$i is pr M$((i - 1)) . sort S$i . op c$i : -> S$i . op f$i : S$((i - 1)) -> S$i . endfm"
  done
}

# GNU time gives the peak resident set; without it only times are shown.
timer=""
[ -x /usr/bin/time ] && timer=/usr/bin/time

summary=""
for shape in shared kinds; do
  for n in "${lengths[@]}"; do
    "$shape" "$n" > "$scratch/chain.quive"
    if [ -n "$timer" ]; then
      "$timer" -f "%e %U %M" -o "$scratch/time" "$quive" -no-banner -no-advise "$scratch/chain.quive" \
        < /dev/null > /dev/null 2>&1
      read -r real user kb < "$scratch/time"
      memory="$((kb / 1024)) MB"
    else
      start=$(date +%s.%N)
      "$quive" -no-banner -no-advise "$scratch/chain.quive" < /dev/null > /dev/null 2>&1
      real=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
      user="?"
      memory="? MB"
    fi
    printf '%-7s %5d modules  %7.2f s elapsed  %7s s user  %8s peak\n' "$shape" "$n" "$real" "$user" "$memory"
    summary+="$shape-$n ${real}s ${memory// /}; "
  done
done
echo "import chains: $summary"
