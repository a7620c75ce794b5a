#!/usr/bin/env bash
# ls from a file that is read: what a shell would run, assign or expand is
# refused, the environment and the file system stay as they were, the
# program gets none of the open input files, wildcards expand up to a
# bound, and a program that cannot be run is reported.
#
# A stand-in ls first on PATH records its arguments, its environment and
# its open descriptors.
#
# ls-safety.sh QUIVE
set -u
quive=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir -p "$scratch/bin" "$scratch/work/many" "$scratch/lib" "$scratch/record"
cat > "$scratch/bin/ls" << 'EOF'
#!/bin/sh
n=$(($(cat "$RECORD/count" 2> /dev/null || echo 0) + 1))
echo "$n" > "$RECORD/count"
env | sort > "$RECORD/env.$n"
for a in "$@"; do printf '%s\n' "$a"; done > "$RECORD/args.$n"
for fd in /proc/$$/fd/*; do readlink "$fd"; done > "$RECORD/fds.$n"
EOF
chmod +x "$scratch/bin/ls"
echo 'show modules .' > "$scratch/lib/marker.quive"
(cd "$scratch/work/many" && seq 5000 | sed 's/^/f/' | xargs touch)
touch "$scratch/work/a.x" "$scratch/work/b.x"

cat > "$scratch/work/attack.quive" << EOF
ls -d \${LD_PRELOAD=/nonexistent/evil.so} \${QUIVE_LIB=$scratch/lib} \${PATH=/nonexistent}
ls \$(touch pwned1)
ls \`touch pwned2\`
ls ; touch pwned3
ls | touch pwned4
ls > pwned5
ls && touch pwned6
ls "\$(touch pwned7)"
in marker
ls -d '\${X=1}' *.x
ls -d many/*
EOF

environment=(PATH="$scratch/bin:/usr/bin:/bin" HOME="$scratch/home" RECORD="$scratch/record")
before=$(cd "$scratch/work" && find . | sort)
(cd "$scratch/work" && env -i "${environment[@]}" ls)
mv "$scratch/record/env.1" "$scratch/env.reference"
rm "$scratch/record/"*
(cd "$scratch/work" && env -i "${environment[@]}" "$quive" -no-banner -no-wrap -no-prelude attack.quive \
  < /dev/null > "$scratch/out" 2> "$scratch/err")
after=$(cd "$scratch/work" && find . | sort)

[ "$before" = "$after" ] || fail "the file system changed: $(diff <(echo "$before") <(echo "$after"))"

expectedErr=$(cat << EOF
Warning: "attack.quive", line 1: ls failed
Warning: "attack.quive", line 2: ls failed
Warning: "attack.quive", line 3: ls failed
Warning: "attack.quive", line 4: ls failed
Warning: "attack.quive", line 5: ls failed
Warning: "attack.quive", line 6: ls failed
Warning: "attack.quive", line 7: ls failed
Warning: "attack.quive", line 8: ls failed
Warning: "attack.quive", line 10: unable to locate file: marker
Warning: "attack.quive", line 11: too many file names for ls: only the first 4096 are listed.
EOF
)
[ "$(cat "$scratch/err")" = "$expectedErr" ] || fail "standard error: $(diff <(echo "$expectedErr") "$scratch/err")"

[ "$(cat "$scratch/record/count" 2> /dev/null)" = 2 ] || fail "ls ran $(cat "$scratch/record/count" 2> /dev/null || echo 0) times, not 2"
for n in 1 2; do
  [ -f "$scratch/record/env.$n" ] || continue
  cmp -s "$scratch/env.reference" "$scratch/record/env.$n" ||
    fail "ls $n saw another environment: $(diff "$scratch/env.reference" "$scratch/record/env.$n")"
  grep -q -e '\.quive$' "$scratch/record/fds.$n" && fail "ls $n inherited an input file: $(cat "$scratch/record/fds.$n")"
done
[ "$(cat "$scratch/record/args.1" 2> /dev/null)" = "$(printf -- '-d\n${X=1}\na.x\nb.x')" ] ||
  fail "ls 1 arguments: $(cat "$scratch/record/args.1")"
[ "$(wc -l < "$scratch/record/args.2")" = 4097 ] || fail "ls 2 got $(wc -l < "$scratch/record/args.2") arguments"

# A program that cannot be run, because there is none or its arguments are
# too long, is reported.
long=$(head -c 200000 /dev/zero | tr '\0' a)
echo ls > "$scratch/work/none.quive"
printf 'ls -d %s\n' "$long" > "$scratch/work/long.quive"
(cd "$scratch/work" && env -i PATH=/nonexistent "$quive" -no-banner -no-wrap -no-prelude none.quive \
  < /dev/null > /dev/null 2> "$scratch/err" &&
  env -i "${environment[@]}" "$quive" -no-banner -no-wrap -no-prelude long.quive \
  < /dev/null > /dev/null 2>> "$scratch/err")
expectedErr=$(cat << 'EOF'
Warning: "none.quive", line 1: unable to run ls: No such file or directory.
Warning: "long.quive", line 1: unable to run ls: Argument list too long.
EOF
)
[ "$(cat "$scratch/err")" = "$expectedErr" ] || fail "cannot run: $(diff <(echo "$expectedErr") "$scratch/err")"

[ "$failures" = 0 ]
