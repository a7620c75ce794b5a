#!/usr/bin/env bash
# Runs one socket test against a peer that it starts itself on the
# loopback interface: run-socket-test.sh QUIVE TEST [PORT], TEST being a
# path without extension.
#
# TEST.peer holds the peer's mode and argument (see peer.py); TEST.quive,
# with @PORT@ replaced by the peer's port and @FREEPORT@ by a port that
# nothing listens on, is the program's standard input. A file that must
# also run by itself names a fixed port instead, given as PORT, which is
# replaced the same way. Standard output and standard error must equal
# TEST.out and TEST.err (empty when there is no such file), with the ports
# masked back, timing figures masked as run-test.sh does, and socket names
# socket(N) shown as socket(#), since descriptor numbers are the system's.
# The program and the peer each have a time limit; a peer that must finish
# by itself (every mode but listen and reset) must exit with status 0, and
# any peer still running at the end is stopped.
#
# With QUIVE_UPDATE_GOLDEN=1 the expected files are written from this run.
set -u
quive=$1
test=$2
here=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$test")" || exit 1
name=$(basename "$test")

scratch=$(mktemp -d)
peer=
cleanup() {
  [ -n "$peer" ] && kill "$peer" 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

read -r mode argument < "$name.peer"
timeout 30 python3 "$here/peer.py" "$scratch/port" $mode $argument 2> "$scratch/peer.err" &
peer=$!
for _ in $(seq 200); do
  [ -f "$scratch/port" ] && break
  sleep 0.05
done
if [ ! -f "$scratch/port" ]; then
  echo "the peer did not start:"
  cat "$scratch/peer.err"
  exit 1
fi
port=$(cat "$scratch/port")
freePort=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

portText=@PORT@
portPattern=@PORT@
if [ $# -ge 3 ]; then
  portText=$3
  portPattern="\\b$3\\b"
fi
sed -e "s/$portPattern/$port/g" -e "s/@FREEPORT@/$freePort/g" "$name.quive" > "$scratch/input"
env -u QUIVE_LIB --default-signal=PIPE PATH="$(dirname "$quive"):$PATH" timeout 30 "$quive" -no-banner \
  < "$scratch/input" > "$scratch/out" 2> "$scratch/err"
status=$?

mask() {
  sed -i -E -e "s/\b$port\b/$portText/g" -e "s/\b$freePort\b/@FREEPORT@/g" -e 's/socket\([0-9]*\)/socket(#)/g' \
    -e 's/[0-9]+ms/<n>ms/g' -e 's/\(([0-9]+|~) rewrites\/second\)/(<n> rewrites\/second)/g' "$1"
}
mask "$scratch/out"
mask "$scratch/err"

failed=0
if [ "$status" != 0 ]; then
  echo "exit status $status"
  failed=1
fi

case $mode in
  listen | reset) ;;
  *)
    for _ in $(seq 100); do
      kill -0 "$peer" 2> /dev/null || break
      sleep 0.05
    done
    if kill -0 "$peer" 2> /dev/null; then
      echo "the peer did not finish"
      failed=1
    elif ! wait "$peer"; then
      echo "the peer failed:"
      cat "$scratch/peer.err"
      failed=1
    fi
    peer=
    ;;
esac

if [ "${QUIVE_UPDATE_GOLDEN:-0}" = 1 ]; then
  cp "$scratch/out" "$name.out"
  if [ -s "$scratch/err" ]; then cp "$scratch/err" "$name.err"; else rm -f "$name.err"; fi
  exit $failed
fi

expectedErr=/dev/null
[ -f "$name.err" ] && expectedErr=$name.err
diff -u "$name.out" "$scratch/out" || failed=1
diff -u "$expectedErr" "$scratch/err" || failed=1
exit $failed
