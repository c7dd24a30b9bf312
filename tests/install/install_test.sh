#!/usr/bin/env bash
# Installs the build tree BUILD into a temporary DESTDIR with the prefix /usr and checks the
# file list, rigpilot --version and rigsim --help from there, and that man and groff render
# both manual pages without a warning.
# Usage: install_test.sh BUILD CONFIG VERSION
set -uo pipefail
build=$1 config=${2:-} version=$3
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

for tool in man groff; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed (apt-get install man-db groff-base)" >&2; exit 1; }
done

dest=$(mktemp -d "${TMPDIR:-/tmp}/rigpilot-install.XXXXXX")
trap 'rm -rf "$dest"' EXIT
args=(--install "$build" --prefix /usr)
[ -n "$config" ] && args+=(--config "$config")
if ! DESTDIR="$dest" cmake "${args[@]}" >"$dest.log" 2>&1; then
  cat "$dest.log" >&2
  rm -f "$dest.log"
  fail "cmake --install failed"
  exit 1
fi
rm -f "$dest.log"

expected="usr/bin/rigpilot
usr/bin/rigsim
usr/share/doc/rigpilot/README.md
usr/share/man/man1/rigpilot.1
usr/share/man/man1/rigsim.1"
got=$(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files:
$got
expected:
$expected"

out=$("$dest/usr/bin/rigpilot" --version 2>&1) || fail "rigpilot --version failed"
[ "$out" = "rigpilot $version" ] || fail "rigpilot --version said '$out'"
"$dest/usr/bin/rigsim" --help 2>&1 | grep -q '^usage: rigsim' || fail "rigsim --help did not show its usage"

for page in rigpilot rigsim; do
  file="$dest/usr/share/man/man1/$page.1"
  grep -q "^\.TH $(echo "$page" | tr a-z A-Z) 1 .*\"rigpilot $version\"" "$file" ||
    fail "$page.1 does not name version $version in its .TH line"
  warnings=$(MANWIDTH=80 man -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
  warnings=$(groff -t -man -ww -z "$file" 2>&1)
  [ -z "$warnings" ] || fail "groff -ww $page.1: $warnings"
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || fail "man -l $page.1 shows no NAME section"
done
# The page covers every subcommand and every option of --help.
text=$(MANWIDTH=200 man -l "$dest/usr/share/man/man1/rigpilot.1" 2>/dev/null)
for word in export-adif import-chirp export-chirp --com1 --com2 --rigctld --help --version --utc --my-call \
  logbook.lgb NAME.str RIGPILOT_COM1 RIGPILOT_COM2 RIGPILOT_RIGCTLD TZ "EXIT STATUS" KEYS; do
  grep -qF -- "$word" <<<"$text" || fail "rigpilot.1 does not mention $word"
done
for word in $("$dest/usr/bin/rigpilot" --help | grep -oE '^ +(-[A-Za-z], )?--[a-z0-9-]+|^  [a-z]+-[a-z-]+' | grep -oE '[a-z0-9-]+$'); do
  grep -qF -- "$word" <<<"$text" || fail "rigpilot.1 lacks '$word' of rigpilot --help"
done

[ "$failed" = 0 ] && echo "installed tree as expected"
exit "$failed"
