#!/usr/bin/env bash
# Control-C during an erewrite that waits on a socket, at a terminal driven
# through tmux: the wait ends, the command prints its result and the
# prompt comes back; the socket is closed, which the peer sees as the end
# of its input; the next command runs.
#
# erewrite-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux > /dev/null || exit 77

session=erew
source "$here/../terminal-session.sh"

# A peer that takes the connection and never writes: the receive waits
# until the socket is closed.
timeout 30 python3 "$here/peer.py" "$scratch/port" hold 2> "$scratch/peer.err" &
peer=$!
trap 'kill "$peer" 2> /dev/null; cleanup' EXIT
for _ in $(seq 200); do
  [ -f "$scratch/port" ] && break
  sleep 0.05
done
[ -f "$scratch/port" ] || { echo "the peer did not start"; cat "$scratch/peer.err"; exit 1; }
port=$(cat "$scratch/port")

cat > "$scratch/waiting.quive" << END
mod WAITING is
  including SOCKET .
  ops me home : -> Oid .
  ops Client Home : -> Cid .
  op waiting : -> Attribute .
  var S : Oid .
  rl < me : Client | none > createdSocket(me, socketManager, S)
  => < me : Client | waiting > receive(S, me) .
endm
END

startSession "cd $scratch && env TERM=xterm $quive -no-banner waiting.quive"

waitFor "Quive>"
keys "erew < me : Client | none > < home : Home | none > createClientTcpSocket(socketManager, me, \"127.0.0.1\", $port) ." Enter
waitFor "erewrite in WAITING : "
# Once the peer has the connection, the receive soon waits.
for _ in $(seq 200); do
  [ -f "$scratch/port.accepted" ] && break
  sleep 0.05
done
sleep 0.3
keys C-c
waitFor "result Configuration: < me : Client | waiting > < home : Home | none >"
waitFor "Quive>" 2
# The socket went with the command: the peer reads the end of its input.
for _ in $(seq 100); do
  kill -0 "$peer" 2> /dev/null || break
  sleep 0.05
done
if kill -0 "$peer" 2> /dev/null; then
  fail "the socket stayed open after the interrupt"
  kill "$peer"
elif ! wait "$peer"; then
  fail "the peer failed: $(cat "$scratch/peer.err")"
fi
keys 'red 2 + 2 .' Enter
waitFor "result NzNat: 4"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -F "Debug(1)>" && fail "the interrupt entered the debugger"

[ "$failures" = 0 ]
