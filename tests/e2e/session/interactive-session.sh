#!/usr/bin/env bash
# Sessions at a terminal, driven through tmux: the prompt, line editing and
# history, colour, Control-C at the prompt, quit, and how TERM and the
# options decide colour and line editing.
#
# interactive-session.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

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

# start NAME WORDS...: runs "env WORDS..." in /usr in a new session; its
# exit status goes to $scratch/NAME.status and the pane stays open. The
# session's shell outlives an interrupt (its trap is not inherited).
start() {
  local name=$1
  shift
  tmux -S "$socket" new-session -d -s "$name" -x 100 -y 40 \
    "trap true INT; cd /usr && env $*; echo \$? > $scratch/$name.status; sleep 600"
}

screen() { tmux -S "$socket" capture-pane -p -t "$1:"; }
screenWithColours() { tmux -S "$socket" capture-pane -p -e -t "$1:"; }
keys() {
  local name=$1
  shift
  tmux -S "$socket" send-keys -t "$name:" "$@"
}

# waitFor NAME PATTERN [COUNT]: until COUNT lines of the screen hold PATTERN.
waitFor() {
  local count=${3:-1}
  for _ in $(seq 600); do
    [ "$(screen "$1" | grep -c -F -- "$2")" -ge "$count" ] && return 0
    sleep 0.05
  done
  fail "session $1: no ${count} line(s) with '$2' on the screen:"
  screen "$1"
  return 1
}

# waitForPrompt NAME: in a session with the line editor, until the last
# line on the screen is a bare prompt. The line editor may discard what is
# typed before it has set up the terminal for the next line, so there a new
# line is typed only at a prompt; without it the terminal keeps type-ahead.
editingSessions=" terminal editing banner "
waitForPrompt() {
  case "$editingSessions" in *" $1 "*) ;; *) return 0 ;; esac
  for _ in $(seq 600); do
    [ "$(screen "$1" | grep -v '^$' | tail -n 1)" = "Quive>" ] && return 0
    sleep 0.05
  done
  fail "session $1: no prompt on the last line:"
  screen "$1"
  return 1
}

waitForExit() {
  for _ in $(seq 600); do
    [ -s "$scratch/$1.status" ] && return 0
    sleep 0.05
  done
  fail "session $1 did not end"
  return 1
}

exitStatus() { cat "$scratch/$1.status"; }

# Colour shows as escape sequences on the warning's line.
warningColoured() { screenWithColours "$1" | grep -F "Warning" | grep -q $'\e\['; }

# checkEditing NAME on|off: types pwd, then the up arrow and Enter; with
# line editing the history recalls pwd and /usr is printed twice.
checkEditing() {
  local name=$1 expected=$2
  waitForPrompt "$name"
  keys "$name" 'pwd' Enter
  waitFor "$name" "/usr" 1
  waitForPrompt "$name"
  keys "$name" Up Enter
  waitForPrompt "$name"
  keys "$name" 'stray .' Enter
  waitFor "$name" "skipped unexpected token: stray"
  local count
  count=$(screen "$name" | grep -c -F "/usr")
  if [ "$expected" = on ] && [ "$count" != 2 ]; then fail "$name: history did not recall the command"; fi
  if [ "$expected" = off ] && [ "$count" != 1 ]; then fail "$name: the up arrow recalled a command"; fi
}

checkColour() {
  local name=$1 expected=$2
  if warningColoured "$name"; then
    [ "$expected" = on ] || fail "$name: colour is on"
  else
    [ "$expected" = off ] || fail "$name: colour is off"
  fi
}

quitSession() {
  waitForPrompt "$1"
  keys "$1" 'quit' Enter
  waitFor "$1" "Bye."
  waitForExit "$1" && [ "$(exitStatus "$1")" = 0 ] || fail "$1: quit did not end with status 0"
}

start terminal TERM=xterm "$quive" -no-banner
start options TERM=xterm "$quive" -no-banner -no-tecla -no-ansi-color
start dumb TERM=dumb "$quive" -no-banner
start colour TERM=dumb "$quive" -no-banner -ansi-color
start emacs TERM=emacs "$quive" -no-banner
start editing TERM=emacs "$quive" -no-banner -tecla
start batch TERM=xterm "$quive" -no-banner -batch
start banner TERM=xterm "$quive"

for name in terminal options dumb colour emacs editing batch; do
  waitFor "$name" "Quive>"
done

# At a terminal: line editing, history and colour.
checkEditing terminal on
checkColour terminal on
waitForPrompt terminal
keys terminal 'p' 'd' Left 'w' Enter
waitFor terminal "/usr" 3
# Control-C abandons the line being typed, and the session goes on.
waitForPrompt terminal
keys terminal 'red 1 +' C-c
waitForPrompt terminal
keys terminal 'pwd' Enter
waitFor terminal "/usr" 4
[ -s "$scratch/terminal.status" ] && fail "terminal: Control-C at the prompt ended the session"
quitSession terminal

checkEditing options off
checkColour options off
# Without the line editor Control-C at the prompt does not end the session
# either.
waitForPrompt options
keys options 'red 1 +' C-c
keys options 'pwd' Enter
waitFor options "/usr" 2
[ -s "$scratch/options.status" ] && fail "options: Control-C at the prompt ended the session"
quitSession options

# TERM=dumb: neither, unless an option asks for it.
checkEditing dumb off
checkColour dumb off
quitSession dumb
checkEditing colour off
checkColour colour on
quitSession colour

# TERM=emacs: colour, but line editing only when asked for.
checkEditing emacs off
checkColour emacs on
quitSession emacs
checkEditing editing on
quitSession editing

# With -batch an interrupt has its default effect.
keys batch C-c
if waitForExit batch; then
  [ "$(exitStatus batch)" = 130 ] || fail "batch: Control-C ended with status $(exitStatus batch)"
fi

# The banner is coloured at a terminal.
waitFor banner "Welcome to"
screenWithColours banner | grep "Welcome to" | grep -q $'\e\[' || fail "banner: not coloured"
quitSession banner

[ "$failures" = 0 ]
