#!/usr/bin/env bash
# The layers keep to their rules: no file includes another layer's detail/
# headers, and deck, study and app include nothing of Qt.
set -uo pipefail
src=${1:?usage: layers_test.sh SRC}
status=0

for detail in "$src"/*/detail; do
  layer=$(basename "$(dirname "$detail")")
  while IFS= read -r hit; do
    echo "includes a detail header of $layer: $hit"
    status=1
  done < <(grep -rn --include='*.h' --include='*.cpp' "#include \"$layer/detail/" "$src" |
           grep -v "^$src/$layer/")
done

for layer in deck study app; do
  while IFS= read -r hit; do
    echo "$layer includes Qt: $hit"
    status=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' '#include <Q[A-Za-z]*>' "$src/$layer")
done

exit $status
