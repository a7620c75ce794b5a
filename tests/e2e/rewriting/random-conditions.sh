#!/usr/bin/env bash
# Conditional equations decided while matching, against the fragments' own
# way: random modules whose operators have several conditional equations
# over Peano numbers, most of them starting their conditions with the same
# instance, each reduction run plain and then profiled (which solves the
# fragments one by one). Results and rewrite counts must be the same.
#
# random-conditions.sh QUIVE [CASES]. Exits 77 (skipped) without python3.
set -u
quive=$(realpath "$1")
cases=${2:-150}
command -v python3 > /dev/null || { echo "skipped: python3 is not available"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat > "$scratch/generate.py" << 'PYTHON'
import random, sys
random.seed(int(sys.argv[1]))
def num(k):
    t = "z"
    for _ in range(k):
        t = "s(%s)" % t
    return t
constant = lambda: random.choice(["a", "b", "c"])
lines = ["fmod RANDOM-CONDITIONS is", "  sorts N A .", "  op z : -> N [ctor] .", "  op s : N -> N [ctor] .",
         "  ops a b c : -> A [ctor] .", "  op p : A N -> A [ctor] .", "  ops f h : N N -> A .",
         "  op d : N -> N .", "  ops g k : N N -> A .", "  vars X Y : N .",
         "  eq f(z, Y) = %s ." % constant(), "  eq f(s(X), z) = %s ." % constant(),
         "  eq f(s(X), s(Y)) = f(X, Y) .", "  eq h(z, Y) = %s ." % constant(), "  eq h(s(X), Y) = f(Y, X) .",
         "  eq d(z) = z .", "  eq d(s(X)) = s(s(d(X))) ."]
def instance():
    arguments = [random.choice(["X", "Y", "d(X)", "s(Y)", "d(s(X))"]) for _ in range(2)]
    return "%s(%s, %s)" % (random.choice(["f", "h"]), arguments[0], arguments[1])
for op, sides in (("g", ["a", "b", "p(a, X)", "p(b, d(X))", "p(c, Y)", "p(a, d(s(X)))", "k(X, z)"]),
                  ("k", ["a", "b", "p(c, X)"])):
    shared = instance()
    for _ in range(random.randint(2, 4)):
        condition = "%s = %s" % (shared if random.random() < 0.85 else instance(), constant())
        if random.random() < 0.3:
            condition += " /\\ %s = %s" % (instance(), constant())
        lines.append("  ceq %s(X, Y) = %s if %s ." % (op, random.choice(sides), condition))
    lines.append("  eq %s(X, Y) = c [owise] ." % op)
lines.append("endfm")
reductions = ["red %s(%s, %s) ." % (op, num(random.randint(0, 6)), num(random.randint(0, 6)))
              for op in ("g", "k") for _ in range(4)]
print("\n".join(lines + reductions + ["set profile on ."] + reductions))
PYTHON

failed=0
for seed in $(seq 1 "$cases"); do
  python3 "$scratch/generate.py" "$seed" > "$scratch/case.quive"
  "$quive" -no-banner -no-tecla "$scratch/case.quive" 2>&1 | grep -E '^(result|rewrites|Warning)' | sed 's/ in .*//' > "$scratch/out"
  half=$(($(wc -l < "$scratch/out") / 2))
  if [ "$half" -ne 16 ] || grep -q Warning "$scratch/out" ||
     ! diff <(head -n "$half" "$scratch/out") <(tail -n "$half" "$scratch/out") > /dev/null; then
    echo "case $seed: the plain and the profiled reductions differ"
    cat "$scratch/case.quive"
    cat "$scratch/out"
    failed=1
  fi
done
exit $failed
