#!/usr/bin/env bash
# Results that cannot be written are not reported as success: with
# standard output on a full device or closed, a session read from a file,
# from a pipe or at quit, and --help and --version, end with status 1 and
# one warning on standard error. Written output ends with status 0.
#
# output-failures.sh QUIVE
set -u
quive=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

cat > "$scratch/session.quive" << 'EOF2'
fmod T is sort N . op z : -> N . endfm
red z .
red z .
EOF2
warning="Warning: standard output could not be written: results were lost."

# check NAME STATUS ERR COMMAND...: runs the command in the scratch folder.
check() {
  local name=$1 status=$2 err=$3
  shift 3
  (cd "$scratch" && eval "$*" 2> "$scratch/err" < /dev/null)
  local actual=$?
  [ "$actual" = "$status" ] || fail "$name: exit status $actual, not $status"
  [ "$(cat "$scratch/err")" = "$err" ] || fail "$name: standard error: $(cat "$scratch/err")"
}

for target in "> /dev/full" ">&-"; do
  check "file, $target" 1 "$warning" "\"$quive\" -no-banner session.quive $target"
  check "pipe, $target" 1 "$warning" "cat session.quive | \"$quive\" -no-banner $target"
  check "interactive, $target" 1 "$warning" "cat session.quive | \"$quive\" -no-banner -interactive $target"
  check "--help, $target" 1 "$warning" "\"$quive\" --help $target"
  check "--version, $target" 1 "$warning" "\"$quive\" --version $target"
done
check "written" 0 "" "\"$quive\" -no-banner session.quive > /dev/null"

[ "$failures" = 0 ]
