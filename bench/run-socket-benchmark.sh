#!/usr/bin/env bash
# Ping-pong over the loopback interface: two objects of one configuration
# rewritten by erewrite, a server and a client talking through the socket
# manager (bench/sockets/ping-pong.quive), beside the same exchange in a
# small native program on non-blocking sockets and poll
# (SocketPingPongNative). Both give messages per second and microseconds
# per round trip from the real time of the exchange; the last line gives
# the native rate over the interpreter's.
#
# run-socket-benchmark.sh [ROUNDS [QUIVE [NATIVE]]]; 20000 rounds, the
# release build. The interpreter's run is the erewrite command alone (its
# statistics line), so start-up and parsing are not in the figures; the
# best of three runs of each is kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-20000}
quive=${2:-$here/../build/release/interpreter/quive}
native=${3:-$here/../build/release/bench/SocketPingPongNative}

best=""
for run in 1 2 3; do
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  ms=$(sed -e "s/@PORT@/$port/g" -e "s/@ROUNDS@/$rounds/g" "$here/sockets/ping-pong.quive" |
    timeout 600 "$quive" -no-banner 2>&1 |
    awk '/^rewrites: / { sub(/.*cpu \(/, ""); sub(/ms real.*/, ""); print }')
  [ -n "$ms" ] || { echo "no statistics from the interpreter"; exit 1; }
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
quiveRate=$(awk -v r="$rounds" -v ms="$best" 'BEGIN { printf "%.0f", 2 * r / (ms / 1000) }')
printf 'quive ping-pong: %d rounds in %d ms: %d messages/second, %.1f us per round trip\n' \
  "$rounds" "$best" "$quiveRate" "$(awk -v r="$rounds" -v ms="$best" 'BEGIN { print ms * 1000 / r }')"

nativeBest=""
for run in 1 2 3; do
  line=$("$native" "$rounds")
  rate=$(echo "$line" | sed -e 's/.*: \([0-9]*\) messages.*/\1/')
  if [ -z "$nativeBest" ] || [ "$rate" -gt "$nativeBest" ]; then nativeBest=$rate; nativeLine=$line; fi
done
echo "$nativeLine"
awk -v q="$quiveRate" -v n="$nativeBest" 'BEGIN { printf "sockets: native/quive message rate %.2f\n", n / q }'
