#!/usr/bin/env bash
# The size of the meta-module cache, set by QUIVE_META_MODULE_CACHE_SIZE:
# a number from 1 to 1024, anything else leaving the default of 4. Seen
# through the advisory that a meta-module redeclaring an imported sort
# prints each time it comes down (not when it is found in the cache):
# cycling twice through N meta-modules prints N advisories when they all
# fit in the cache and 2N when they do not.
#
# cache-sizes.sh QUIVE
set -u
quive=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# input N: two cycles through N meta-modules.
input() {
  echo "fmod BASE is sort S . endfm"
  echo "fmod TEST is protecting META-LEVEL . endfm"
  for round in 1 2; do
    for ((i = 1; i <= $1; ++i)); do
      echo "red metaWellFormedModule(fmod 'M$i is protecting 'BASE . sorts 'S . noSubsorts noOps noMbs noEqs endfm) ."
    done
  done
}

failed=0
# Each case: the setting ("unset" for none), the number of meta-modules,
# the advisories expected.
while read -r setting modules expected; do
  input "$modules" > "$scratch/in.quive"
  if [ "$setting" = unset ]; then
    env -u QUIVE_META_MODULE_CACHE_SIZE "$quive" -no-banner "$scratch/in.quive" < /dev/null > /dev/null 2> "$scratch/err"
  else
    QUIVE_META_MODULE_CACHE_SIZE=$setting "$quive" -no-banner "$scratch/in.quive" < /dev/null > /dev/null 2> "$scratch/err"
  fi
  got=$(grep -c 'Advisory: redeclaration of sort' "$scratch/err")
  if [ "$got" != "$expected" ]; then
    echo "size setting $setting, $modules meta-modules: $got advisories, $expected expected"
    failed=1
  fi
done << 'CASES'
unset 4 4
unset 5 10
1 1 1
1 2 4
2 2 2
2 3 6
1024 5 5
1024 40 40
0 4 4
0 5 10
1025 4 4
1025 5 10
abc 4 4
abc 5 10
-3 4 4
CASES
exit $failed
