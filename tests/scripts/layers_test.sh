#!/usr/bin/env bash
# The folders of src/ stand in layers: a file includes only its own folder and the folders
# below it. The order is read from the block under "## Layers" in docs/ARCHITECTURE.md (one
# line a folder, lowest first, "  NAME/  what it owns", and "  main.cpp" on top), so the
# document and the code cannot part. Every `#include "..."` line of src/ is checked against
# it; an include that reaches up is reported as FILE:LINE with the include, and the test fails.
# LAYERS_COUNT=1 prints only how many includes break the order.
set -u
root=${1:-$(dirname "$0")/../..}
doc=$root/docs/ARCHITECTURE.md
[ -f "$doc" ] || { echo "layers: $doc not found" >&2; exit 1; }

# The first fenced block after the "## Layers" heading: the lines naming a layer.
order=$(awk '
  /^## / { inside = ($0 == "## Layers"); next }
  inside && /^```/ { if (block) exit; block = 1; next }
  inside && block && /^  [a-z_]+\/ / { sub(/^  /, ""); sub(/\/.*/, ""); print }
  inside && block && /^  main\.cpp( |$)/ { print "main.cpp" }
' "$doc")
[ -n "$order" ] || { echo "layers: no folder order under '## Layers' in $doc" >&2; exit 1; }

cd "$root" || exit 1
# FILE:LINE:TEXT of every quoted include, then the verdict, in one pass.
grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src |
  awk -v order="$order" -v countOnly="${LAYERS_COUNT:-0}" '
    BEGIN {
      n = split(order, names, "\n")
      for (i = 1; i <= n; ++i) rank[names[i]] = i
      list = names[1]
      for (i = 2; i <= n; ++i) list = list " < " names[i]
    }
    {
      ++checked
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      text = substr($0, length(file) + length(line) + 3)
      sub(/^src\//, "", file)
      from = (file ~ /\//) ? substr(file, 1, index(file, "/") - 1) : file
      inc = text
      sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
      to = (inc ~ /\//) ? substr(inc, 1, index(inc, "/") - 1) : ""
      if (!(from in rank)) {
        why = "src/" from " is not in the order"
      } else if (to == "") {
        why = "includes without its folder"
      } else if (!(to in rank)) {
        why = to "/ is not in the order"
      } else if (rank[to] > rank[from]) {
        why = from " is below " to
      } else {
        next
      }
      ++broken
      if (!countOnly) printf "src/%s:%s: %s  (%s)\n", file, line, text, why
    }
    END {
      if (countOnly) { print broken + 0; exit 0 }
      if (broken) {
        printf "%d include(s) break the order %s (docs/ARCHITECTURE.md, ## Layers)\n", broken, list
        exit 1
      }
      if (!checked) { print "no #include \"...\" lines found under src/"; exit 1 }
      printf "all %d includes follow %s\n", checked, list
    }'
