#!/usr/bin/env bash
# scripts/setup on a machine where tmux is missing (hidden from PATH): it names the package
# and the exact command that installs it, and stops, when it cannot install it itself (an
# ordinary user; root without apt-get).
set -u
root=$1
farm=$(mktemp -d "${TMPDIR:-/tmp}/rigpilot-setup-test.XXXXXX")
trap 'rm -rf "$farm"' EXIT
chmod 755 "$farm"
# A PATH with every command of this machine but the ones left out.
make_path() {
  local dir=$1
  shift
  mkdir -p "$dir"
  chmod 755 "$dir"
  for d in /usr/local/bin /usr/bin /bin; do
    for f in "$d"/*; do
      local n=${f##*/}
      local skip=
      for left in "$@"; do [ "$n" = "$left" ] && skip=1; done
      [ -n "$skip" ] || [ -e "$dir/$n" ] || ln -s "$f" "$dir/$n"
    done
  done
}
make_path "$farm/no-tmux" tmux
make_path "$farm/no-tmux-no-apt" tmux apt-get

expected='setup: missing tmux; install with:
  sudo apt-get install tmux'
failures=0
check() {
  local what=$1
  shift
  local out rc
  out=$("$@" 2>&1)
  rc=$?
  if [ "$rc" != 1 ] || [ "$out" != "$expected" ]; then
    echo "FAIL $what: status $rc, said:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  else
    echo "ok $what"
  fi
}

if [ "$(id -u)" = 0 ]; then
  check "an ordinary user" setpriv --reuid=65534 --regid=65534 --clear-groups \
    env PATH="$farm/no-tmux" FUZZ_SECONDS=0 bash "$root/scripts/setup" test
  check "root without apt-get" env PATH="$farm/no-tmux-no-apt" FUZZ_SECONDS=0 bash "$root/scripts/setup" test
else
  check "an ordinary user" env PATH="$farm/no-tmux" FUZZ_SECONDS=0 bash "$root/scripts/setup" test
fi
[ "$failures" = 0 ]
