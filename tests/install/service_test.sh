#!/usr/bin/env bash
# The systemd unit as cmake --install writes it: systemd's own checker finds nothing wrong
# with it (the program and the manual page it names are where the install put them), its
# hardening keeps the exposure figure of systemd-analyze security at 2.0 or below ("OK"), and
# the settings file it reads names every setting the unit and the program take.
# Usage: service_test.sh BUILD CONFIG
set -uo pipefail
build=$1 config=${2:-}
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

command -v systemd-analyze >/dev/null ||
  { echo "FAIL: systemd-analyze is needed (apt-get install systemd)" >&2; exit 1; }

# Installed under a prefix of its own, without DESTDIR, so that the paths in the unit are real.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/rigpilot-service.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
args=(--install "$build" --prefix "$prefix")
[ -n "$config" ] && args+=(--config "$config")
cmake "${args[@]}" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
unit=$prefix/lib/systemd/system/rigpilot.service
defaults=$prefix/etc/default/rigpilot
[ -f "$unit" ] || { echo "FAIL: no $unit" >&2; exit 1; }
[ -f "$defaults" ] || fail "no $defaults"

grep -qxF "ExecStart=$prefix/bin/rigpilot serve \$RIGPILOT_OPTIONS" "$unit" || fail "ExecStart: $(grep ExecStart "$unit")"
grep -qxF "EnvironmentFile=-$defaults" "$unit" || fail "EnvironmentFile: $(grep EnvironmentFile "$unit")"

out=$(MANPATH=$prefix/share/man systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify says: $out"

report=$(systemd-analyze security --offline=true "$unit" 2>&1)
figure=$(sed -n 's/.*Overall exposure level for rigpilot.service: \([0-9.]*\) .*/\1/p' <<<"$report")
echo "systemd-analyze security --offline=true: exposure $figure"
[ -n "$figure" ] || fail "no exposure figure in: $report"
# --threshold counts in tenths.
systemd-analyze security --offline=true --threshold=20 "$unit" >/dev/null 2>&1 ||
  fail "exposure $figure is above 2.0:
$(grep '✗' <<<"$report")"

# Every setting is there, empty (the program's default), and the unit passes the options on.
for name in RIGPILOT_COM1 RIGPILOT_RIGCTLD RIGPILOT_TX_TIMEOUT RIGPILOT_OPTIONS; do
  grep -qx "$name=" "$defaults" || fail "$defaults does not set $name="
done
for word in --rigctld-allow --rigctld-read-only --verbose /dev/serial/by-id; do
  grep -qF -- "$word" "$defaults" || fail "$defaults does not mention $word"
done
# The program takes the settings as systemd hands them over: the commented example works as
# written.
example=$(sed -n 's/^#   RIGPILOT_OPTIONS=//p' "$defaults")
[ -n "$example" ] || fail "$defaults has no example of RIGPILOT_OPTIONS"
# shellcheck disable=SC2086
out=$("$prefix/bin/rigpilot" serve $example --help 2>&1) || fail "rigpilot serve does not take '$example': $out"

[ "$failed" = 0 ] && echo "unit and settings as expected"
exit "$failed"
