#!/usr/bin/env bash
# Statements nested far deeper than the machine stack could follow by
# recursion compile and run: a right-hand side and a condition 60,000
# levels deep (20,000 in the sanitizer build), and a left-hand side 5,000
# deep that matches exactly the subjects of its depth.
#
# deep-statements.sh QUIVE
set -u
quive=$1
rhsDepth=60000
lhsDepth=5000
if ldd "$quive" 2> /dev/null | grep -q libasan; then
  rhsDepth=20000
  lhsDepth=2000
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

repeat() { yes -- "$1" | head -n "$2" | tr -d '\n'; }
nested() { printf '%s%s%s' "$(repeat 'f(' "$1")" "$2" "$(repeat ')' "$1")"; }

{
  echo 'fmod DEEP is sort S . ops f g h k : S -> S . ops a b : -> S . var X : S .'
  echo "eq g(X) = $(nested $rhsDepth X) ."
  echo "ceq h(X) = X if $(nested $rhsDepth X) = $(nested $rhsDepth a) ."
  echo "eq k($(nested $lhsDepth X)) = X ."
  echo 'endfm'
  echo 'set show timing off .'
  echo 'red g(a) .'
  echo 'red h(a) .'
  echo 'red h(b) .'
  echo "red k($(nested $lhsDepth b)) ."
  echo "red k($(nested $((lhsDepth - 1)) b)) ."
} > "$scratch/in.quive"

expected=$(
  for result in "S: $(nested $rhsDepth a)" "S: a" "S: h(b)" "S: b" "S: k($(nested $((lhsDepth - 1)) b))"; do
    echo "result $result"
  done
)
"$quive" -no-banner -no-wrap "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err"
status=$?
failed=0
[ "$status" = 0 ] || { echo "exit status $status"; failed=1; }
[ -s "$scratch/err" ] && { echo "standard error:"; head -c 1000 "$scratch/err"; failed=1; }
if [ "$(grep '^result' "$scratch/out")" != "$expected" ]; then
  echo "results differ:"
  diff <(echo "$expected") <(grep '^result' "$scratch/out") | cut -c 1-200 | head -20
  failed=1
fi
exit $failed
