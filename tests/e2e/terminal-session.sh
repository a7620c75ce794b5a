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

# startSession COMMAND [HISTORY]: COMMAND in the session, whose shell
# outlives an interrupt; the pane stays open after it. With HISTORY the
# scrollback keeps only that many lines, so that every look at the screen
# stays quick while long output streams past; it has to be set before the
# pane is made.
startSession() {
  local first=()
  [ $# -gt 1 ] && first=(-f /dev/null start-server \; set-option -g history-limit "$2" \;)
  tmux -S "$socket" "${first[@]}" new-session -d -s "$session" -x 100 -y 50 "trap true INT; $1; sleep 600"
}

# The whole screen, from the first line of the scrollback.
screen() { tmux -S "$socket" capture-pane -p -S - -t "$session:"; }
# The last line of the visible screen that is not empty.
lastLine() { tmux -S "$socket" capture-pane -p -t "$session:" | grep -v '^$' | tail -1; }
keys() { tmux -S "$socket" send-keys -t "$session:" "$@"; }

# How many times waitFor looks at the screen, 0.05 seconds apart, before it
# gives up; a test whose commands are slow to show their output sets more.
waitSteps=600

# waitFor PATTERN [COUNT]: until COUNT lines of the screen hold PATTERN.
waitFor() {
  local count=${2:-1}
  for _ in $(seq "$waitSteps"); do
    [ "$(screen | grep -c -F -- "$1")" -ge "$count" ] && return 0
    sleep 0.05
  done
  fail "no ${count} line(s) with '$1' on the screen:"
  screen
  return 1
}
