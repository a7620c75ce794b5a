# What every-module-up.sh and every-module-down.sh share, sourced by both
# with the program and the stride as $1 and $2: the paths, a scratch folder
# removed on exit, the definitions of a file, and the failure report.
quive=$(realpath "$1")
stride=${2:-1}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tests=$(dirname "$here")
prelude=$(dirname "$quive")/prelude.quive

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The modules and views a file defines, one a line: the keyword and the
# name, each name once.
definitions() {
  grep -ahoE "^[[:space:]]*(fmod|mod|fth|th|omod|oth|view)[[:space:]]+[A-Za-z0-9_'-]+" "$1" |
    awk '{print $1, $2}' | sort -u -k2,2
}

# Calls $1 with each test file taken: every STRIDE-th, the socket tests
# left out. `count` counts those for which it succeeds.
eachTestFile() {
  count=0
  local index=0 test
  while IFS= read -r test; do
    case $test in
      */sockets/*) continue ;;
    esac
    index=$((index + 1))
    [ $((index % stride)) = 0 ] || continue
    if "$1" "$test"; then
      count=$((count + 1))
    fi
  done < <(find "$tests" -name '*.quive' | sort)
}

failed=0
report() {
  echo "$1"
  failed=1
}
