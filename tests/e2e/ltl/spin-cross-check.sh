#!/usr/bin/env bash
# The model checker against an independent one, spin: random LTL formulas
# over two or three propositions, checked on small random systems written
# both as modules and as Promela models, must get the same verdict from
# both. Every state of a system has a successor (a run's end is treated
# differently by the two), and the formulas have no next operator, which
# the packaged spin does not take.
#
# spin-cross-check.sh QUIVE [CASES]. Installs spin when it is missing and
# exits 77 (skipped), saying why, when it cannot be had or a C compiler or
# python3 is missing.
set -u
quive=$(realpath "$1")
cases=${2:-40}

if ! command -v spin > /dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
    apt-get install -y -q spin > /dev/null 2>&1 || { apt-get update -q > /dev/null 2>&1 && apt-get install -y -q spin > /dev/null 2>&1; }
  fi
fi
for tool in spin cc python3; do
  if ! command -v $tool > /dev/null; then
    echo "skipped: $tool is not available"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

# Writes systems.quive (one module and one model check per case) and
# case-N.pml (the same system and formula for spin).
python3 - "$cases" << 'END'
import random
import sys

rng = random.Random(2024)
nrCases = int(sys.argv[1])
names = "pqr"

def formula(nrProps, depth):
    if depth == 0 or rng.random() < 0.2:
        if rng.random() < 0.08:
            return (rng.choice(["True", "False"]),)
        return ("prop", rng.randrange(nrProps))
    op = rng.choice(["~", "/\\", "\\/", "->", "U", "R", "[]", "<>", "[]", "<>"])
    if op in ("~", "[]", "<>"):
        return (op, formula(nrProps, depth - 1))
    return (op, formula(nrProps, depth - 1), formula(nrProps, depth - 1))

ours = {"~": "~", "/\\": "/\\", "\\/": "\\/", "->": "->", "U": "U", "R": "R", "[]": "[]", "<>": "<>"}
theirs = {"~": "!", "/\\": "&&", "\\/": "||", "->": "->", "U": "U", "R": "V", "[]": "[]", "<>": "<>"}

def write(f, table, constants):
    if f[0] in ("True", "False"):
        return constants[f[0]]
    if f[0] == "prop":
        return names[f[1]]
    if len(f) == 2:
        return "%s (%s)" % (table[f[0]], write(f[1], table, constants))
    return "(%s) %s (%s)" % (write(f[1], table, constants), table[f[0]], write(f[2], table, constants))

with open("systems.quive", "w") as quive:
    quive.write("set show timing off .\n")
    for case in range(nrCases):
        nrStates = rng.randint(2, 5)
        nrProps = rng.randint(2, 3)
        successors = [sorted(set(rng.randrange(nrStates) for _ in range(rng.randint(1, 2)))) for _ in range(nrStates)]
        holds = [[rng.random() < 0.5 for _ in range(nrProps)] for _ in range(nrStates)]
        f = formula(nrProps, 3)
        quive.write("mod K%d is\n  including MODEL-CHECKER .\n  sort St .\n  subsort St < State .\n" % case)
        quive.write("  ops %s : -> St [ctor] .\n" % " ".join("s%d" % s for s in range(nrStates)))
        quive.write("  ops %s : -> Prop [ctor] .\n" % " ".join(names[:nrProps]))
        for s in range(nrStates):
            for t in successors[s]:
                quive.write("  rl [t%d-%d] : s%d => s%d .\n" % (s, t, s, t))
            for i in range(nrProps):
                if holds[s][i]:
                    quive.write("  eq s%d |= %s = true .\n" % (s, names[i]))
        quive.write("endm\n")
        quive.write("red modelCheck(s0, %s) .\n" % write(f, ours, {"True": "True", "False": "False"}))
        with open("case-%d.pml" % case, "w") as pml:
            pml.write("byte st = 0;\n")
            for i in range(nrProps):
                where = [s for s in range(nrStates) if holds[s][i]]
                pml.write("#define %s (%s)\n" % (names[i], " || ".join("st == %d" % s for s in where) or "false"))
            pml.write("active proctype K() {\n  do\n")
            for s in range(nrStates):
                for t in successors[s]:
                    pml.write("  :: d_step { st == %d -> st = %d }\n" % (s, t))
            pml.write("  od\n}\n")
            pml.write("ltl f { %s }\n" % write(f, theirs, {"True": "true", "False": "false"}))
END

"$quive" -no-banner -no-wrap systems.quive < /dev/null > ours.out 2> ours.err
if [ -s ours.err ]; then
  echo "FAILED: the model checks wrote to standard error:"
  cat ours.err
  exit 1
fi
mapfile -t verdicts < <(awk '/^result / { print ($2 == "Bool:" && $3 == "true") ? "holds" : "fails" }' ours.out)
if [ "${#verdicts[@]}" != "$cases" ]; then
  echo "FAILED: ${#verdicts[@]} results for $cases model checks"
  cat ours.out
  exit 1
fi

failures=0
nrHolding=0
for ((c = 0; c < cases; ++c)); do
  mkdir "case-$c" && cd "case-$c" || exit 1
  if ! spin -a "../case-$c.pml" > spin.out 2>&1 || ! cc -O0 -DNOREDUCE -o pan pan.c > cc.out 2>&1; then
    echo "FAILED: spin could not make a verifier for case $c:"
    cat spin.out cc.out
    exit 1
  fi
  errors=$(./pan -a -m100000 2>&1 | awk '/errors:/ { print $NF }')
  theirs=$([ "$errors" = 0 ] && echo holds || echo fails)
  if [ "$theirs" != "${verdicts[$c]}" ]; then
    echo "FAILED: case $c: ours ${verdicts[$c]}, spin's $theirs"
    grep -A0 "modelCheck" ../ours.out | sed -n "$((c + 1))p"
    cat "../case-$c.pml"
    failures=$((failures + 1))
  fi
  [ "$theirs" = holds ] && nrHolding=$((nrHolding + 1))
  cd ..
done
# Both verdicts must be common for the comparison to mean something.
if [ "$nrHolding" -lt $((cases / 8)) ] || [ "$nrHolding" -gt $((cases - cases / 8)) ]; then
  echo "FAILED: $nrHolding of $cases properties hold: too one-sided a sample"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ]
