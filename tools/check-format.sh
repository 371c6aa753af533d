#!/usr/bin/env bash
# Lists the C++ files whose layout drifts from .clang-format and exits 1 if
# there are any; `clang-format -i FILE` mends one.
# Usage: tools/check-format.sh [clang-format binary]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fmt="${1:-clang-format}"
cd "$root"
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find src tests bench tools examples \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
drift=()
while IFS= read -r -d '' f; do
  [[ -f "$f" ]] || continue
  if ! "$fmt" --dry-run -Werror "$f" >/dev/null 2>&1; then drift+=("$f"); fi
done < <(list_sources)
if ((${#drift[@]})); then
  echo "These files drift from .clang-format (mend with: clang-format -i FILE):" >&2
  printf '  %s\n' "${drift[@]}" >&2
  exit 1
fi
echo "every C++ file follows .clang-format"
