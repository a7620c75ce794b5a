#!/usr/bin/env bash
# Control-C during a narrowing search that never finds a solution, and
# during variant searches that never end, at a terminal driven through
# tmux: each command stops, says nothing more (no "No solution." or "No
# more variants."), keeps nothing for continue, and the next command runs
# normally.
#
# narrow-interrupt.sh QUIVE. Exits 77 (skipped) when tmux is missing.
set -u
quive=$(realpath "$1")
command -v tmux > /dev/null || exit 77

session=narrow
source "$(dirname "$0")/../terminal-session.sh"
# Under load a narrowing or variant step can be slow to show its output.
waitSteps=1200

# waitForVariants: until the variants have got to two-digit numbers. Each
# later variant is longer, so under load an early number may already have
# scrolled out of the short history when the screen is looked at.
waitForVariants() {
  for _ in $(seq "$waitSteps"); do
    screen | grep -q -E '^Variant #[0-9]{2,}$' && return 0
    sleep 0.05
  done
  fail "no variants past the first nine on the screen:"
  screen | tail -20
  return 1
}

# waitForPrompt: until the prompt is back at the end of the output. An
# interrupt seen while a narrowing step reduces its new term stops there,
# in the debugger, as in any reduction: abort ends the command.
waitForPrompt() {
  local aborted=0
  for _ in $(seq "$waitSteps"); do
    [ "$(lastLine)" = "Quive>" ] && return 0
    if [ "$aborted" = 0 ] && [ "$(lastLine)" = "Debug(1)>" ]; then
      keys 'abort .' Enter
      aborted=1
    fi
    sleep 0.05
  done
  fail "no prompt after the interrupt: $(lastLine)"
}

# f(X) narrows to f(s(X)) for ever, and g never turns up; the variants of
# X + Y are s(... s(X + Y)) for every depth.
cat > "$scratch/endless.quive" << 'END'
mod ENDLESS is
  sort Nat .
  op 0 : -> Nat .
  op s : Nat -> Nat .
  ops f g : Nat -> Nat .
  op _+_ : Nat Nat -> Nat .
  vars X Y : Nat .
  rl [up] : f(X) => f(s(X)) .
  eq [zero] : 0 + Y = Y [variant] .
  eq [succ] : s(X) + Y = s(X + Y) [variant] .
endm
END

# A short history keeps every look at the screen quick while the variants
# stream past.
startSession "cd $scratch && env TERM=xterm $quive -no-banner endless.quive" 500

waitFor "Quive>"
keys 'narrow f(X) =>* g(Y) .' Enter
waitFor "narrow in ENDLESS : f(X) =>* g(Y) ."
sleep 0.5
keys C-c
waitForPrompt
screen | grep -q -F "No solution." && fail "the interrupted narrow printed its end"
keys 'continue .' Enter
waitFor "Warning: can't continue."
keys 'get variants X + Y .' Enter
waitForVariants
keys C-c
waitForPrompt
screen | grep -q -F "No more variants." && fail "the interrupted variant search printed its end"
tmux -S "$socket" clear-history -t "$session:"
keys 'get irredundant variants X + Y .' Enter
waitFor "get irredundant variants in ENDLESS : X + Y ."
sleep 0.5
keys C-c
waitForPrompt
keys 'narrow [1] f(X) =>1 f(Y) .' Enter
waitFor "Y --> s(%1:Nat)"
keys 'quit' Enter
waitFor "Bye."
screen | grep -q -x "Variant #1" && fail "the interrupted irredundant variant search printed a variant"

[ "$failures" = 0 ]
