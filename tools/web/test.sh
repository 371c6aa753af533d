#!/usr/bin/env bash
# The browser test: builds the web site (tools/build-web), installs Chromium
# and the test's npm package if missing, and plays the page in headless
# Chromium (tests/web/browser_test.mjs). Arguments go to the test
# (--model st|mt, --screenshots DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${ARROWCLASH_WEB_DIR:-$root/build-web}"
native="${ARROWCLASH_BUILD_DIR:-$root/build}"
t0=$SECONDS
"$root/tools/build-web"
t1=$SECONDS
if [[ -z "${ARROWCLASH_CHROMIUM:-}" ]] && ! command -v chromium >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "web test: Chromium missing. Run: sudo apt-get install chromium" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >&2
fi
if ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >&2
fi
cd "$root/tests/web"
[[ -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >&2
status=0
node browser_test.mjs --site "$out/site" --native "$native/arrowclash" "$@" || status=$?
echo "web test: build $((t1 - t0)) s, browser test $((SECONDS - t1)) s" >&2
exit "$status"
