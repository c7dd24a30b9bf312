#!/usr/bin/env bash
# Installs the build tree BUILD into a temporary DESTDIR with the prefix /usr and checks the
# file list (the licence, the copyright file and the changelog among them), rigpilot --version
# and rigsim --help from there, and that man and groff render both manual pages without a
# warning.
# Usage: install_test.sh BUILD CONFIG VERSION
set -uo pipefail
build=$1 config=${2:-} version=$3
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

for tool in man groff zcat; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed (apt-get install man-db groff-base gzip)" >&2; exit 1; }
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

expected="etc/default/rigpilot
lib/systemd/system/rigpilot.service
usr/bin/rigpilot
usr/bin/rigsim
usr/share/doc/rigpilot/LICENSE
usr/share/doc/rigpilot/README.md
usr/share/doc/rigpilot/changelog.gz
usr/share/doc/rigpilot/command-line.md
usr/share/doc/rigpilot/copyright
usr/share/doc/rigpilot/files.md
usr/share/doc/rigpilot/flrig.md
usr/share/doc/rigpilot/installing.md
usr/share/doc/rigpilot/keys.md
usr/share/doc/rigpilot/rigctld.md
usr/share/doc/rigpilot/satellites.md
usr/share/doc/rigpilot/unattended.md
usr/share/man/man1/rigpilot.1.gz
usr/share/man/man1/rigsim.1.gz
usr/share/rigpilot/transponders.txt"
got=$(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files:
$got
expected:
$expected"

# The installed program finds the installed transponder table (share/rigpilot beside bin/).
out=$(XDG_CONFIG_HOME="$dest/none" "$dest/usr/bin/rigpilot" passes --qth JO62QM --from 2018-01-21T00:00:00Z \
  --tle "$(dirname "$0")/../e2e/data/elements.tle" 2>&1 >/dev/null) || fail "rigpilot passes failed: $out"
grep -q "no transponder table" <<<"$out" && fail "the installed rigpilot does not find its transponder table: $out"

out=$("$dest/usr/bin/rigpilot" --version 2>&1) || fail "rigpilot --version failed"
[ "${out%%$'\n'*}" = "rigpilot $version" ] || fail "rigpilot --version said '$out'"
grep -qxF "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>." <<<"$out" ||
  fail "rigpilot --version does not name the licence: '$out'"
doc="$dest/usr/share/doc/rigpilot"
cmp -s "$doc/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "share/doc/rigpilot/LICENSE is not the licence"
grep -qxF "License: GPL-3+" "$doc/copyright" || fail "the copyright file does not say GPL-3+"
[[ "$(zcat "$doc/changelog.gz")" == "rigpilot ($version) "* ]] ||
  fail "changelog.gz does not begin with version $version"
"$dest/usr/bin/rigsim" --help 2>&1 | grep -q '^usage: rigsim' || fail "rigsim --help did not show its usage"

for page in rigpilot rigsim; do
  file="$dest/usr/share/man/man1/$page.1.gz"
  grep -q "^\.TH $(echo "$page" | tr a-z A-Z) 1 .*\"rigpilot $version\"" <<<"$(zcat "$file")" ||
    fail "$page.1 does not name version $version in its .TH line"
  warnings=$(MANWIDTH=80 man -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
  warnings=$(zcat "$file" | groff -t -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff -ww $page.1: $warnings"
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || fail "man -l $page.1 shows no NAME section"
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^COPYRIGHT" || fail "man -l $page.1 shows no COPYRIGHT section"
done
# The page covers every subcommand and every option of --help.
text=$(MANWIDTH=200 man -l "$dest/usr/share/man/man1/rigpilot.1.gz" 2>/dev/null)
for word in export-adif import-chirp export-chirp --com1 --com2 --rigctld --help --version --utc --my-call \
  logbook.lgb NAME.str RIGPILOT_COM1 RIGPILOT_COM2 RIGPILOT_RIGCTLD TZ "EXIT STATUS" KEYS; do
  grep -qF -- "$word" <<<"$text" || fail "rigpilot.1 does not mention $word"
done
for word in $("$dest/usr/bin/rigpilot" --help | grep -oE '^ +(-[A-Za-z], )?--[a-z0-9-]+|^  [a-z]+-[a-z-]+' | grep -oE '[a-z0-9-]+$'); do
  grep -qF -- "$word" <<<"$text" || fail "rigpilot.1 lacks '$word' of rigpilot --help"
done

[ "$failed" = 0 ] && echo "installed tree as expected"
exit "$failed"
