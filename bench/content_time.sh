#!/usr/bin/env bash
# Time of the content generation (songs, charts, sounds, art, fonts) run as
# the build runs it, on a few cores only, as a small CI machine would.
#
#   bench/content_time.sh [build dir] [cores, taskset list] [runs] [worker counts]
#   defaults:              build       0,1                    3      "1 2 8"
#
# Prints, per run, the wall and CPU seconds and the load of the machine at
# the start (other work on the same cores stretches the wall time); then one
# run per worker count, each with the checksum of the whole tree it wrote,
# so that trees made with different worker counts can be compared by eye.
# Prints figures only; it checks nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cores="${2:-0,1}"
runs="${3:-3}"
workers="${4:-1 2 8}"
tool="$build/tools/content/arrowclash-content"
[[ -x "$tool" ]] || { echo "content_time: no generator at $tool (build it first)" >&2; exit 2; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# The generator as tools/content/CMakeLists.txt runs it: only the folder.
run() {  # run <folder> [extra options...]
    local dir="$1"
    shift
    rm -rf "$dir"
    local load
    load="$(cut -d' ' -f1 /proc/loadavg)"
    /usr/bin/time -f "%e %U %S" -o "$out/time" taskset -c "$cores" "$tool" --out "$dir" "$@" 2>"$out/log"
    read -r wall user sys <"$out/time"
    awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v a="$load" \
        'BEGIN { printf "%-14s wall %6.1f s  cpu %6.1f s  load %s\n", l, w, u + s, a }'
}

# The generator's own checksum of the tree it wrote, from its last line.
tree_sum() { sed -n 's/.*tree checksum \([0-9a-f]*\).*/\1/p' "$out/log" | tail -n 1; }

echo "content generation on cores $cores ($(nproc --all) on the machine), $runs runs as the build runs it"
for r in $(seq "$runs"); do
    label="run $r"
    run "$out/tree"
done
echo "worker counts (--jobs), checksum of the tree each wrote"
for j in $workers; do
    label="--jobs $j"
    run "$out/jobs$j" --jobs "$j"
    echo "               tree $(tree_sum)  $(find "$out/jobs$j" -type f | wc -l) files"
done
