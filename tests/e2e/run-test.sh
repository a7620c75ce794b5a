#!/usr/bin/env bash
# Runs one end-to-end test: run-test.sh QUIVE TEST, TEST being a path
# without extension.
#
# TEST.quive is standard input; the program runs in TEST's folder, with
# QUIVE_LIB unset and the program's folder first on PATH. TEST.args holds
# the arguments (default: -no-banner); in it, a word NAME=value that does
# not begin with "-" sets an environment variable instead, and ARGV0=value
# the name the program is run under. Standard output must equal TEST.out
# and standard error TEST.err (empty when there is no such file); the exit
# status must be the number in TEST.status (default 0). The date lines of
# the banner and timing figures are masked before comparing.
#
# In TEST.args, @SCRATCH@ stands for a fresh folder that is removed
# afterwards; its path in the output is masked back to @SCRATCH@. Every
# XML log the program writes there (-xml-log=@SCRATCH@/NAME.xml) must be a
# well-formed document (checked with xmllint), and log.xml, when there is
# a TEST.xml, must equal it, its timing figures masked and its
# rewrites-per-second attributes (present only when the processor time
# was not 0) dropped.
#
# With QUIVE_UPDATE_GOLDEN=1 in the environment the expected files are
# written from this run instead (.err and .status only when not empty or
# not 0), so a new or changed test's output can be reviewed with git diff:
#   QUIVE_UPDATE_GOLDEN=1 ctest --test-dir build/release -R e2e/rewriting
set -u
quive=$1
test=$2
cd "$(dirname "$test")" || exit 1
name=$(basename "$test")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

args=(-no-banner)
environment=()
argv0=$quive
if [ -f "$name.args" ]; then
  args=()
  for word in $(cat "$name.args"); do
    word=${word//@SCRATCH@/$scratch}
    case $word in
      ARGV0=*) argv0=${word#ARGV0=} ;;
      -*) args+=("$word") ;;
      *=*) environment+=("$word") ;;
      *) args+=("$word") ;;
    esac
  done
fi

env -u QUIVE_LIB PATH="$(dirname "$quive"):$PATH" "${environment[@]}" \
  bash -c 'exec -a "$0" "$@"' "$argv0" "$quive" "${args[@]}" \
  < "$name.quive" > "$scratch/out" 2> "$scratch/err"
status=$?

# A build without an SMT solver says so after the banner; QUIVE_NO_SMT=1
# (set for such builds) drops that line, which the banner tests would show.
if [ "${QUIVE_NO_SMT:-0}" = 1 ]; then
  sed -i '/Warning: .*built without an SMT solver: check and smt-search do nothing\.$/d' "$scratch/err"
fi

mask() {
  sed -E \
    -e 's/^(\t\t   )[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$/\1<date>/' \
    -e 's/ built: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$/ built: <date>/' \
    -e 's/[0-9]+ms/<n>ms/g' \
    -e 's/\(([0-9]+|~) rewrites\/second\)/(<n> rewrites\/second)/g' \
    -e "s|$scratch|@SCRATCH@|g" \
    "$1"
}

maskLog() {
  sed -E \
    -e 's/ (real|cpu)-time-ms="[0-9]+"/ \1-time-ms="<n>"/g' \
    -e 's/ rewrites-per-second="[0-9]+"//g' \
    "$1"
}

log=$scratch/log.xml
logFailed=0
for written in "$scratch"/*.xml; do
  [ -f "$written" ] || continue
  if ! command -v xmllint > /dev/null; then
    echo "xmllint is missing (scripts/install-deps installs it)"
    logFailed=1
  elif ! xmllint --noout "$written"; then
    echo "the XML log $(basename "$written") is not well-formed"
    logFailed=1
  fi
done
if [ -f "$name.xml" ] && [ ! -f "$log" ]; then
  echo "no XML log was written"
  logFailed=1
fi

if [ "${QUIVE_UPDATE_GOLDEN:-0}" = 1 ]; then
  mask "$scratch/out" > "$name.out"
  if [ -s "$scratch/err" ]; then mask "$scratch/err" > "$name.err"; else rm -f "$name.err"; fi
  if [ "$status" != 0 ]; then echo "$status" > "$name.status"; else rm -f "$name.status"; fi
  if [ -f "$log" ]; then maskLog "$log" > "$name.xml"; else rm -f "$name.xml"; fi
  exit $logFailed
fi

failed=$logFailed
if [ -f "$name.xml" ] && [ -f "$log" ] && ! diff -u "$name.xml" <(maskLog "$log"); then
  echo "the XML log differs"
  failed=1
fi
if ! diff -u "$name.out" <(mask "$scratch/out"); then
  echo "standard output differs"
  failed=1
fi
expectedErr=/dev/null
[ -f "$name.err" ] && expectedErr=$name.err
if ! diff -u "$expectedErr" <(mask "$scratch/err"); then
  echo "standard error differs"
  failed=1
fi
expectedStatus=0
[ -f "$name.status" ] && expectedStatus=$(cat "$name.status")
if [ "$status" != "$expectedStatus" ]; then
  echo "exit status $status, expected $expectedStatus"
  failed=1
fi
exit $failed
