#!/usr/bin/env bash
# Every module of the prelude and of the end-to-end tests moving up: each
# test's input is run (with the prelude, and without its own quit), then
# every module and view it defined goes up, flat and not, through
# metaUpModule and metaUpView. No run may end abnormally or report an
# internal error, and every prelude module must go up as a Module. With
# STRIDE, only every STRIDE-th test file is taken (the sanitizer build,
# much slower, takes fewer).
#
# every-module-up.sh QUIVE [STRIDE]
set -u
source "$(dirname "$0")/every-module.sh"

# The names of the modules and views a file defines, one a line, each
# with its kind.
kinds() {
  definitions "$1" | awk '{print ($1 == "view" ? "view" : "module"), $2}'
}

# The checks for a file's definitions, in a module of their own.
checks() {
  echo "fmod META-UP-CHECK is protecting META-LEVEL . endfm"
  echo "select META-UP-CHECK ."
  while read -r kind name; do
    if [ "$kind" = view ]; then
      echo "red metaUpView('$name) :: View ."
    else
      echo "red metaUpModule('$name, false) :: Module ."
      echo "red metaUpModule('$name, true) :: Module ."
      echo "red metaUpImports('$name) :: ImportList ."
    fi
  done
}

# The prelude's modules all go up.
kinds "$prelude" | checks > "$scratch/prelude.quive"
"$quive" -no-banner -no-wrap "$scratch/prelude.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
expected=$(($(kinds "$prelude" | wc -l) * 3))
if [ -s "$scratch/err" ]; then
  report "prelude: standard error:"
  head -c 2000 "$scratch/err"
fi
if [ "$(grep -c '^result Bool: true$' "$scratch/out")" != "$expected" ]; then
  report "prelude: not every module went up"
  grep -B3 '^result Bool: false$' "$scratch/out" | head -20
fi

# Every test's modules go up or stay, without an internal error.
ups=0
upFile() {
  local test=$1 status
  kinds "$test" > "$scratch/names"
  [ -s "$scratch/names" ] || return 1
  {
    grep -avE '^[[:space:]]*(q|quit|eof)[[:space:]]*\.?[[:space:]]*$' "$test"
    echo
    checks < "$scratch/names"
  } > "$scratch/in.quive"
  (cd "$(dirname "$test")" &&
    timeout 120 "$quive" -no-banner -no-wrap "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err")
  status=$?
  if [ "$status" -ge 124 ]; then
    report "${test#"$tests"/}: ended with status $status"
  fi
  ups=$((ups + $(grep -c '^result Bool: true$' "$scratch/out")))
  if grep -qi 'internal error' "$scratch/out" "$scratch/err"; then
    report "${test#"$tests"/}: internal error"
    grep -i 'internal error' "$scratch/out" "$scratch/err" | head -5
  fi
  return 0
}
eachTestFile upFile

# Most of what the tests define is good and goes up.
if [ "$count" -lt $((100 / stride)) ] || [ "$ups" -lt $((500 / stride)) ]; then
  report "only $ups modules and views of $count test files went up"
fi
exit $failed
