#!/usr/bin/env bash
# Every module of the prelude and of the end-to-end tests coming down, and
# terms reduced in it at the meta-level as at the object level.
#
# For each module X a test file defines (and each prelude module), the
# flat meta-module must come down whenever it goes up:
#   metaWellFormedModule(metaUpModule('X, true)) == metaUpModule('X, true) :: Module
# and the meta-module of its own part is brought down as well (its imports
# may name modules that the object level let pass with a warning, so only
# a crash counts there).
#
# For each single-line reduce command of the file with a term t in such a
# module (the module named by "in", else the last one defined or
# selected), and for a table of terms of the prelude's modules, the
# reduction of t's meta-term in the flat meta-module of X must be the
# meta-term R of the normal form that the reduce command prints, with its
# sort S:
#   metaReduce(metaUpModule('X, true), T) == {R, 'S}
# or, where R's constants carry sorts that membership axioms lowered in
# the computation, the reduction of R itself with that sort.
# The meta-terms T and R are taken from modules that import X alone and
# hold t, respectively the printed normal form, in an equation of their
# own (metaUpEqs), so that both are read in X's own syntax; the checks run
# in a module that imports META-LEVEL and nothing of X. A run makes the
# object-level reductions first, a second run the checks. A check whose
# parts do not parse (a printed form that does not read back) is skipped;
# one that answers anything but true fails the test, and so does a run that
# ends abnormally or reports an internal error. With STRIDE, only every
# STRIDE-th test file is taken.
#
# every-module-down.sh QUIVE [STRIDE]
set -u
source "$(dirname "$0")/every-module.sh"

# The modules a file defines, one a line, with their keywords.
modules() {
  definitions "$1" | grep -v '^view '
}

# The single-line reduce commands of a file, each as "MODULE<TAB>TERM",
# the module being the one the command names or the current one.
reductions() {
  awk '
    match($0, /^[[:space:]]*(fmod|mod|fth|th|omod)[[:space:]]+[A-Za-z0-9_'"'"'-]+/) {
      n = split(substr($0, RSTART, RLENGTH), w, /[[:space:]]+/); current = w[n]; next
    }
    match($0, /^[[:space:]]*(select|sel)[[:space:]]+[A-Za-z0-9_'"'"'-]+[[:space:]]*\.[[:space:]]*$/) {
      line = $0; sub(/^[[:space:]]*(select|sel)[[:space:]]+/, "", line); sub(/[[:space:]]*\.[[:space:]]*$/, "", line)
      current = line; next
    }
    /^[[:space:]]*(red|reduce)[[:space:]].*[[:space:]]\.[[:space:]]*$/ {
      line = $0
      sub(/^[[:space:]]*(red|reduce)[[:space:]]+/, "", line); sub(/[[:space:]]+\.[[:space:]]*$/, "", line)
      module = current
      if (match(line, /^in[[:space:]]+[A-Za-z0-9_'"'"'-]+[[:space:]]*:[[:space:]]/)) {
        head = substr(line, 1, RLENGTH); line = substr(line, RLENGTH + 1)
        sub(/^in[[:space:]]+/, "", head); sub(/[[:space:]]*:[[:space:]]*$/, "", head); module = head
      }
      if (module != "" && line != "") print module "\t" line
    }' "$1"
}

# The input file without its quit commands, then a blank line.
body() {
  [ -n "$1" ] && grep -avE '^[[:space:]]*(q|quit|eof)[[:space:]]*\.?[[:space:]]*$' "$1"
  echo
}

# A module importing X that holds a term in an equation of its own:
# holding NAME KEYWORD X TERM.
holding() {
  local keyword=$2
  [ "$keyword" = omod ] && keyword=mod
  [ "$keyword" = oth ] && keyword=th
  case $keyword in
    fmod) close=endfm ;;
    mod) close=endm ;;
    fth) close=endfth ;;
    th) close=endth ;;
  esac
  printf '%s %s is\n  including %s .\n  op rtHold : Universal -> Universal [poly (1 0)] .\n' "$keyword" "$1" "$3"
  printf '  eq rtHold(%s) = rtHold(%s) [nonexec] .\n%s\n' "$4" "$4" "$close"
}

# The first run: each reduction, after a mark that numbers it.
firstRun() {
  echo "fmod RT-MARK is protecting QID . endfm"
  local k=0
  while IFS=$'\t' read -r name term; do
    k=$((k + 1))
    echo "red in RT-MARK : 'rt-$k ."
    echo "red in $name : $term ."
  done < "$scratch/terms"
}

# The normal forms of the first run, each as "K<TAB>SORT<TAB>TERM".
normalForms() {
  awk '
    /^reduce in RT-MARK : '"'"'rt-[0-9]+ \.$/ {k = substr($5, 5); phase = 0; next}
    /^result / && k != "" {
      if (phase == 0) {phase = 1; next}
      if (phase == 1) {
        line = substr($0, 8); colon = index(line, ": ")
        print k "\t" substr(line, 1, colon - 1) "\t" substr(line, colon + 2)
        phase = 2
      }
    }' "$scratch/out"
}

# The meta-representation of a sort or kind as it is printed.
metaType() {
  printf "'%s" "$(printf '%s' "$1" | sed -e 's/\([][{},]\)/`\1/g')"
}

# The second run: the modules holding the terms and their normal forms,
# then the checks.
secondRun() {
  : > "$scratch/held"
  local k=0
  while IFS=$'\t' read -r name term; do
    k=$((k + 1))
    local keyword
    keyword=$(awk -v m="$name" '$2 == m {print $1; exit}' "$scratch/modules" "$scratch/prelude-modules")
    [ -n "$keyword" ] || continue
    local line
    line=$(awk -F '\t' -v k="$k" '$1 == k' "$scratch/normal")
    [ -n "$line" ] || continue
    holding "RT-TERM-$k" "$keyword" "$name" "$term"
    holding "RT-RES-$k" "$keyword" "$name" "$(printf '%s' "$line" | cut -f 3)"
    echo "$k" >> "$scratch/held"
  done < "$scratch/terms"
  cat << 'EOF'
fmod RT-CHECK is
  including META-LEVEL .
  op skipped : -> Bool .
  op rtCheck : EquationSet EquationSet Qid Type ~> Bool .
  op typeOf : ResultPair ~> Type .
  vars T T' R R' : Term .
  vars A A' : AttrSet .
  var Q : Qid .
  var Ty : Type .
  var P : [ResultPair?] .
  eq typeOf({T, Ty}) = Ty .
  ceq rtCheck(eq 'rtHold[T] = T' [A] ., eq 'rtHold[R] = R' [A'] ., Q, Ty)
    = P == {R, Ty} or (P == metaReduce(metaUpModule(Q, true), R) and typeOf(P) == Ty)
    if P := metaReduce(metaUpModule(Q, true), T) .
  eq rtCheck(E:[EquationSet], E':[EquationSet], Q':[Qid], Ty':[Type]) = skipped [owise] .
endfm
EOF
  while read -r keyword name; do
    echo "red in RT-CHECK : metaWellFormedModule(metaUpModule('$name, true)) == metaUpModule('$name, true) :: Module ."
    echo "red in RT-MARK : 'rt-smoke ."
    echo "red in RT-CHECK : metaWellFormedModule(metaUpModule('$name, false)) ."
  done < "$scratch/modules"
  k=0
  while IFS=$'\t' read -r name term; do
    k=$((k + 1))
    grep -qx "$k" "$scratch/held" || continue
    local line
    line=$(awk -F '\t' -v k="$k" '$1 == k' "$scratch/normal")
    local type
    type=$(metaType "$(printf '%s' "$line" | cut -f 2)")
    echo "red in RT-CHECK : rtCheck(metaUpEqs('RT-TERM-$k, false), metaUpEqs('RT-RES-$k, false), '$name, $type) ."
  done < "$scratch/terms"
}

# Runs $scratch/in.quive in the folder $1; reports for $2.
run() {
  (cd "$1" && timeout 300 "$quive" -no-banner -no-wrap -no-advise "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err")
  local status=$?
  if [ "$status" -ge 124 ]; then
    report "$2: ended with status $status"
  fi
  if grep -qi 'internal error' "$scratch/out" "$scratch/err"; then
    report "$2: internal error"
    grep -i 'internal error' "$scratch/out" "$scratch/err" | head -5
  fi
}

# Both runs for the file $1 (none for the prelude) in the folder $2, its
# modules in $scratch/modules and its reductions in $scratch/terms;
# reports for $3.
checkFile() {
  { body "$1"; firstRun; } > "$scratch/in.quive"
  run "$2" "$3"
  normalForms > "$scratch/normal"
  { body "$1"; echo "fmod RT-MARK is protecting QID . endfm"; secondRun; } > "$scratch/in.quive"
  run "$2" "$3"
  # The answers of the checks, each after its command's echo line; the
  # answers after a smoke mark are not checked.
  awk '/^reduce in RT-MARK : '"'"'rt-smoke \.$/ {skip = 2; next}
       /^reduce in RT-CHECK : / {check = $0; next}
       /^result / {
         if (check != "" && skip == 0 && $0 != "result Bool: skipped")
           print ($0 ~ /^result Bool: (\(true\)\.Bool|true)$/ ? "true" : "false"), check
         if (skip > 0) skip--
         check = ""
       }' "$scratch/out" > "$scratch/answers"
  if grep -q '^false' "$scratch/answers"; then
    report "$3: a check did not hold"
    grep '^false' "$scratch/answers" | cut -c 7-300 | head -10
  fi
  modulesDown=$((modulesDown + $(grep -c "^true .*metaWellFormedModule" "$scratch/answers")))
  termsDown=$((termsDown + $(grep -c "^true .*rtCheck" "$scratch/answers")))
  return 0
}

modulesDown=0
termsDown=0

# The prelude's modules, with terms of those that compute.
modules "$prelude" > "$scratch/prelude-modules"
cp "$scratch/prelude-modules" "$scratch/modules"
cat > "$scratch/terms" << 'EOF'
BOOL	true and (false or not true) xor true
NAT	(3 + 4) * 5 - 2 quo 3
NAT	gcd(12, 18) + s s 0
INT	-3 - 4 * -5 rem 3
RAT	1/2 + 1/3 - 3/4
FLOAT	sqrt(2.0) + 1.5e3 * -0.5
STRING	substr("hello world", 6, 5) + "!"
STRING	find("banana", "an", 2)
CONVERSION	string(42, 10) + string(1/3, 10) + string(2.5)
CONVERSION	float(1/4) + rat("10", 2)
QID	'abc
QID-CONVERSION	qid("abc")
QID-LIST	'a 'b nil 'c
RANDOM	random(3)
META-TERM	'f['a.S, 'X:S]
META-LEVEL	metaUpTerm(s 0)
EOF
checkFile "" "$tests" prelude

# Every test's modules and reductions.
downFile() {
  modules "$1" > "$scratch/modules"
  [ -s "$scratch/modules" ] || return 1
  reductions "$1" > "$scratch/terms"
  checkFile "$1" "$(dirname "$1")" "${1#"$tests"/}"
}
eachTestFile downFile

# Most of what the tests define comes down.
if [ "$count" -lt $((100 / stride)) ] || [ "$modulesDown" -lt $((250 / stride)) ] ||
  [ "$termsDown" -lt $((450 / stride)) ]; then
  report "only $modulesDown modules and $termsDown terms of $count test files came down"
fi
echo "$modulesDown modules and $termsDown terms of $count test files came down"
exit $failed
