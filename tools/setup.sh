#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install missing Debian packages, then
# configure and build (incrementally after the first time).
# Usage: tools/setup.sh [--if-changed] [extra cmake -D options...]
#
# --if-changed (./play): skip all of it when nothing it looked at has changed
# since it last went through (a stamp in the build tree: no file of the tree,
# no Debian package and no build option newer or other than then), and show
# the build's output only when the build has something to do.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ARROWCLASH_BUILD_DIR:-$root/build}"
quick=0
if [[ ${1:-} == --if-changed ]]; then
  quick=1
  shift
fi

# What a set-up that went through was asked for; its time is the stamp's.
stamp="$build/.setup-stamp"
checked="$(printf 'root %s\nbuild %s\noptions %s\n' "$root" "$build" "$*")"

# Anything newer than the stamp: a file or folder of the source tree (an
# edit, an added or removed file) or the installed packages; or a build cache
# changed since the set-up last saw it.
unchanged_since() {
  [[ ! /var/lib/dpkg/status -nt "$1" && -f "$build/CMakeCache.txt" && ! "$build/CMakeCache.txt" -nt "$1.cache" ]] &&
    [[ -z "$(find "$root" \( -path "$root/.git" -o -path "$root/.cache" -o -path "$root/build*" -o -path "$build" \) \
      -prune -o -newer "$1" -print -quit)" ]]
}

if ((quick)) && [[ -f "$stamp" && -x "$build/arrowclash" ]] && [[ "$(<"$stamp")" == "$checked" ]] &&
  unchanged_since "$stamp"; then
  exit 0
fi

# Written before anything is looked at: what changes during the set-up is
# newer than the stamp and is looked at again next time.
mkdir -p "$build"
printf '%s\n' "$checked" > "$stamp.new"

# One query for the whole list.
mapfile -t wanted < <(grep -v -e '^[[:space:]]*$' -e '^#' "$root/tools/debian-packages.txt")
declare -A installed=()
while read -r pkg status; do
  [[ "$status" == "install ok installed" ]] && installed["$pkg"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "setup: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "setup: missing Debian packages. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    rm -f "$stamp.new"
    exit 1
  fi
fi

jobs="$(nproc 2>/dev/null || echo 2)"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2
elif (($#)); then
  cmake "$build" "$@" >&2
fi
if ((quick)); then
  # The lines of a build with nothing to do are held back; the first line of
  # work lets them and all that follows through.
  cmake --build "$build" -j "$jobs" 2>&1 | awk '
    !shown && /Built target |Consolidate compiler generated dependencies|^make(\[[0-9]+\])?: (Entering|Leaving|Nothing to be done)/ {
      held = held $0 "\n"; next }
    !shown { printf "%s", held; shown = 1 }
    { print; fflush() }' >&2
else
  cmake --build "$build" -j "$jobs" >&2
fi
touch -r "$build/CMakeCache.txt" "$stamp.cache"
mv -f "$stamp.new" "$stamp"
