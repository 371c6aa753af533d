#!/usr/bin/env bash
# tools/setup.sh in a tree of its own, with dpkg-query and cmake stood in for
# by scripts that log their calls and print what the case asks for.
set -euo pipefail
setup="$1"
[[ -f /var/lib/dpkg/status ]] || { echo "no dpkg status file: skipped"; exit 77; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root" fake="$tmp/bin"
mkdir -p "$root/tools" "$root/src" "$fake" "$tmp/build"
cp "$setup" "$root/tools/setup.sh"
printf '# packages\npkg-a\npkg-b\n' > "$root/tools/debian-packages.txt"
echo 'int main() {}' > "$root/src/a.cpp"
cat > "$fake/dpkg-query" <<'SH'
#!/usr/bin/env bash
echo dpkg-query >> "$CALLS"
for p in "${@:3}"; do echo "$p install ok installed"; done
SH
cat > "$fake/cmake" <<'SH'
#!/usr/bin/env bash
echo "cmake $*" >> "$CALLS"
if [[ "$1" == -S ]]; then touch "$4/CMakeCache.txt"; printf '#!/bin/sh\n' > "$4/arrowclash"; chmod +x "$4/arrowclash"; fi
[[ "$1" == --build && -f "$BUILD_OUTPUT" ]] && cat "$BUILD_OUTPUT"
exit "${BUILD_STATUS:-0}"
SH
chmod +x "$fake/dpkg-query" "$fake/cmake"
export PATH="$fake:$PATH" CALLS="$tmp/calls" BUILD_OUTPUT="$tmp/output" ARROWCLASH_BUILD_DIR="$tmp/build"
failures=0

# Runs the set-up; `want` is "full" (packages checked and a build run) or
# "skipped" (neither); `shown` what it must print (empty: nothing).
check() {
  local name="$1" want="$2" shown="$3"
  shift 3
  : > "$CALLS"
  local status=0
  "$root/tools/setup.sh" "$@" > "$tmp/out" 2>&1 || status=$?
  local got=skipped
  grep -q -- '--build' "$CALLS" && grep -q dpkg-query "$CALLS" && got=full
  if [[ "$got" != "$want" || "$(cat "$tmp/out")" != "$shown" ]]; then
    echo "FAIL $name: wanted $want, printing [$shown]; got $got (status $status), printing [$(cat "$tmp/out")]"
    failures=$((failures + 1))
  fi
}

quiet='[ 50%] Built target a
[100%] Built target b'
printf '%s\n' "$quiet" > "$BUILD_OUTPUT"
check "first start" full "" --if-changed
check "nothing changed" skipped "" --if-changed
check "./test always sets up" full "$quiet"
sleep 0.01
touch "$root/src/a.cpp"
check "an edited source" full "" --if-changed
check "then nothing changed" skipped "" --if-changed
sleep 0.01
echo 'int b;' > "$root/src/b.cpp"
check "an added source" full "" --if-changed
sleep 0.01
rm "$root/src/b.cpp"
check "a removed source" full "" --if-changed
check "other build options" full "" --if-changed -DX=1
check "the same options again" skipped "" --if-changed -DX=1
sleep 0.01
touch "$tmp/build/CMakeCache.txt"
check "a build cache changed by hand" full "" --if-changed
rm "$tmp/build/arrowclash"
check "no game binary" full "" --if-changed
printf '#!/bin/sh\n' > "$tmp/build/arrowclash" && chmod +x "$tmp/build/arrowclash"

# A build with work to do shows all of its lines, the quiet ones before too.
sleep 0.01
touch "$root/src/a.cpp"
printf '%s\n[ 75%%] Building CXX object a.o\n[100%%] Built target c\n' "$quiet" > "$BUILD_OUTPUT"
check "a rebuild" full "$quiet
[ 75%] Building CXX object a.o
[100%] Built target c" --if-changed

# A failed build is looked at again next time.
sleep 0.01
touch "$root/src/a.cpp"
printf 'a.cpp:1: error: broken\n' > "$BUILD_OUTPUT"
BUILD_STATUS=1 check "a failed build" full "a.cpp:1: error: broken" --if-changed
printf '%s\n' "$quiet" > "$BUILD_OUTPUT"
check "after a failed build" full "" --if-changed

((failures == 0)) && echo "all cases passed"
exit $((failures > 0))
