#!/usr/bin/env bash
# Terms printed into token lists at the meta-level and parsed back: for
# each term T of print-parse-corpus.tsv, in its module X, and each print
# option set O below that gives tokens of X's own syntax (prefix and mixfix
# forms, every parenthesis, flattened prefix forms, numbers and rationals
# as literals or as operators; format words are not tokens of any module),
#   metaParse(M, metaPrettyPrint(M, T, O), anyType)
# with M = metaUpModule('X, false) must be one parse {T', Ty} with T' equal
# to T modulo X's axioms (metaNormalize of both gives the same pair) and Ty
# the sort of T. T is taken from a module that imports X and holds it in an
# equation of its own (metaUpEqs), so that it is read in X's own syntax;
# the checks run in a module that imports META-LEVEL and nothing of X. Each
# test file's modules come from running the file first. Any check that
# does not answer true fails the test, and so does a run that ends
# abnormally or reports an internal error. With PP_KEEP naming a folder,
# each run's input is kept there.
#
# A flattened associative polymorph (three or more arguments) is left out
# of the corpus: the grammar gives a polymorph only the prefix form of its
# declared arity, so the flattened prefix form does not parse back.
#
# print-parse-round-trip.sh QUIVE
set -u
source "$(dirname "$0")/every-module.sh" "$1" 1

forms=("noOptions" "mixfix" "mixfix number rat" "mixfix with-parens number rat" "mixfix flat number rat"
  "number rat" "with-parens flat")

# The input file without its quit commands, then a blank line.
body() {
  [ "$1" != - ] && grep -avE '^[[:space:]]*(q|quit|eof)[[:space:]]*\.?[[:space:]]*$' "$tests/$1"
  echo
}

# The run for one test file ($1): its modules, a module holding each of
# its terms ($scratch/terms, "K<TAB>MODULE<TAB>TERM"), then the checks.
input() {
  body "$1"
  while IFS=$'\t' read -r k name term; do
    printf 'mod PP-TERM-%s is\n  including %s .\n  op ppHold : Universal -> Universal [poly (1 0)] .\n' "$k" "$name"
    printf '  eq ppHold(%s) = ppHold(%s) [nonexec] .\nendm\n' "$term" "$term"
  done < "$scratch/terms"
  cat << 'EOF'
fmod PP-CHECK is
  including META-LEVEL .
  op ppCheck : EquationSet Qid PrintOptionSet ~> Bool .
  op ppSame : Module ResultPair? Term ~> Bool .
  op typeOf : ResultPair ~> Type .
  vars T T' T'' : Term .
  var A : AttrSet .
  var Q : Qid .
  var O : PrintOptionSet .
  var M : Module .
  var Ty : Type .
  eq typeOf({T, Ty}) = Ty .
  eq ppCheck(eq 'ppHold[T] = T'' [A] ., Q, O)
    = ppSame(metaUpModule(Q, false), metaParse(metaUpModule(Q, false), metaPrettyPrint(metaUpModule(Q, false), T, O), anyType), T) .
  eq ppSame(M, {T', Ty}, T) = metaNormalize(M, T') == metaNormalize(M, T) and Ty == typeOf(metaNormalize(M, T)) .
endfm
EOF
  while IFS=$'\t' read -r k name term; do
    for form in "${forms[@]}"; do
      echo "red in PP-CHECK : ppCheck(metaUpEqs('PP-TERM-$k, false), '$name, $form) ."
    done
  done < "$scratch/terms"
}

corpus="$here/print-parse-corpus.tsv"
grep -v '^#' "$corpus" | awk -F '\t' '{print NR "\t" $0}' > "$scratch/all"
checks=0
for file in $(cut -f 2 "$scratch/all" | awk '!seen[$0]++'); do
  awk -F '\t' -v f="$file" '$2 == f {print $1 "\t" $3 "\t" $4}' "$scratch/all" > "$scratch/terms"
  input "$file" > "$scratch/in.quive"
  [ -n "${PP_KEEP:-}" ] && cp "$scratch/in.quive" "$PP_KEEP/$(echo "$file" | tr / _).quive"
  folder=$tests
  [ "$file" != - ] && folder=$(dirname "$tests/$file")
  (cd "$folder" && timeout 300 "$quive" -no-banner -no-wrap -no-advise "$scratch/in.quive" < /dev/null > "$scratch/out" 2> "$scratch/err")
  status=$?
  [ "$status" -lt 124 ] || report "$file: ended with status $status"
  if grep -qi 'internal error' "$scratch/out" "$scratch/err"; then
    report "$file: internal error"
    grep -i 'internal error' "$scratch/out" "$scratch/err" | head -5
  fi
  # The answer of each check, after its command's echo line.
  awk '/^reduce in PP-CHECK : / {check = $0; next}
       /^result / && check != "" {
         print ($0 ~ /^result Bool: (\(true\)\.Bool|true)$/ ? "true" : "false"), check
         check = ""
       }' "$scratch/out" > "$scratch/answers"
  expected=$(($(wc -l < "$scratch/terms") * ${#forms[@]}))
  answered=$(grep -c '^true' "$scratch/answers")
  checks=$((checks + answered))
  if [ "$answered" != "$expected" ]; then
    report "$file: $answered of $expected checks held"
    grep -v '^true' "$scratch/answers" | cut -c 7-300 | head -10
  fi
done
echo "$checks round trips of $(wc -l < "$scratch/all") terms held"
exit $failed
