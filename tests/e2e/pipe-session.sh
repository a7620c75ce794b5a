# Sourced by the tests that drive the program through a pipe: a scratch
# folder, removed at exit together with a program left running, failure
# counting, and a program whose standard input is a fifo that the test
# writes to through descriptor 3.
scratch=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null
  exec 3>&- 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
# A program that has ended must not end the test when it is written to.
trap '' PIPE

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# startPipe NAME COMMAND...: COMMAND in the background, reading the fifo
# $scratch/NAME.in, its output in $scratch/NAME.out and NAME.err, its
# process in $pid.
startPipe() {
  local name=$1
  shift
  mkfifo "$scratch/$name.in"
  "$@" < "$scratch/$name.in" > "$scratch/$name.out" 2> "$scratch/$name.err" &
  pid=$!
  exec 3> "$scratch/$name.in"
}
send() { printf '%s\n' "$1" >&3; }
# waitFor NAME TEXT [COUNT]: until the output holds TEXT at least COUNT
# times (at most 20 s).
waitFor() {
  for _ in $(seq 400); do
    [ "$(grep -o -F -- "$2" "$scratch/$1.out" 2> /dev/null | wc -l)" -ge "${3:-1}" ] && return 0
    sleep 0.05
  done
  fail "$1: no '$2' in the output"
  return 1
}
# waitEnd NAME: the program's exit status in $status, waiting at most 20 s
# (a computation left running after a lost interrupt would never end).
waitEnd() {
  for _ in $(seq 400); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2> /dev/null; then
    fail "$1: still running"
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
  pid=""
}

# endsAtInterrupt NAME TEXT ARGUMENT...: the program with the arguments,
# reading TEXT from a pipe, where the interrupt has its default effect (a
# file run, or -batch): Control-C a second later must end it, killed by
# the signal (a shell starts background commands with the interrupt
# ignored, so the default is put back).
endsAtInterrupt() {
  local name=$1 text=$2
  shift 2
  startPipe "$name" env --default-signal=INT "$quive" "$@"
  send "$text"
  sleep 1
  kill -INT "$pid"
  waitEnd "$name"
  exec 3>&-
  [ "$status" = 130 ] || fail "$name: exit status $status, not 130 (killed by SIGINT)"
}
