# Sourced by the tests that run the program at a terminal in one tmux
# session named by $session: a private tmux server and scratch folder, both
# removed at exit, failure counting, and reading and typing at the
# session's screen. A test sets `session` and starts it with
# startSession COMMAND before using the rest.
socket=$(mktemp -u /tmp/quive-tmux-XXXXXX)
scratch=$(mktemp -d)
cleanup() {
  tmux -S "$socket" kill-server 2> /dev/null
  rm -rf "$scratch" "$socket"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# startSession COMMAND: COMMAND in the session, whose shell outlives an
# interrupt; the pane stays open after it.
startSession() {
  tmux -S "$socket" new-session -d -s "$session" -x 100 -y 50 "trap true INT; $1; sleep 600"
}

# The whole screen, from the first line of the scrollback.
screen() { tmux -S "$socket" capture-pane -p -S - -t "$session:"; }
keys() { tmux -S "$socket" send-keys -t "$session:" "$@"; }

# waitFor PATTERN [COUNT]: until COUNT lines of the screen hold PATTERN.
waitFor() {
  local count=${2:-1}
  for _ in $(seq 600); do
    [ "$(screen | grep -c -F -- "$1")" -ge "$count" ] && return 0
    sleep 0.05
  done
  fail "no ${count} line(s) with '$1' on the screen:"
  screen
  return 1
}
