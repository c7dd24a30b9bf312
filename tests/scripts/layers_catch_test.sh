#!/usr/bin/env bash
# The layers check (layers_test.sh) on a small tree of its own: it names every include that
# reaches up, that names a folder outside the order or none, by file and line, and fails;
# once they are mended it passes.
set -u
check=$(dirname "$0")/layers_test.sh
tree=$(mktemp -d "${TMPDIR:-/tmp}/rigpilot-layers-test.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/docs" "$tree/src/platform" "$tree/src/core" "$tree/src/extra"
cat >"$tree/docs/ARCHITECTURE.md" <<'DOC'
# A house

## Layers

```
src/
  platform/   the system
  core/       the state
              (a line that goes on)
  main.cpp    the entry point
```

```
  extra/      not a layer: a later block
```

## Next
DOC
printf '#include <string>\n#include "core/state.h"\n' >"$tree/src/platform/link.h"
printf '#include "platform/link.h"\n#include "state.h"\n#  include "extra/more.h"\n' >"$tree/src/core/state.cpp"
printf '#include "platform/link.h"\n' >"$tree/src/extra/more.h"
printf '#include "core/state.h"\n#include "platform/link.h"\n' >"$tree/src/main.cpp"

failures=0
out=$(bash "$check" "$tree" 2>&1)
status=$?
expected='src/core/state.cpp:2: #include "state.h"  (includes without its folder)
src/core/state.cpp:3: #  include "extra/more.h"  (extra/ is not in the order)
src/extra/more.h:1: #include "platform/link.h"  (src/extra is not in the order)
src/platform/link.h:2: #include "core/state.h"  (platform is below core)
4 include(s) break the order platform < core < main.cpp (docs/ARCHITECTURE.md, ## Layers)'
if [ "$status" -ne 1 ] || [ "$(sort <<<"$out")" != "$(sort <<<"$expected")" ]; then
  echo "broken tree: status $status, said:"
  echo "$out"
  echo "expected status 1 and:"
  echo "$expected"
  failures=1
fi

rm -r "$tree/src/extra"
printf '#include "platform/link.h"\n#include "core/state.h"\n' >"$tree/src/core/state.cpp"
printf '#include <string>\n' >"$tree/src/platform/link.h"
out=$(bash "$check" "$tree" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$out" != "all 4 includes follow platform < core < main.cpp" ]; then
  echo "mended tree: status $status, said:"
  echo "$out"
  failures=1
fi
exit "$failures"
