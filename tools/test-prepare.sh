#!/usr/bin/env bash
# Machine set-up the tests need beyond packages: the locales that the
# number-format tests switch between.
set -uo pipefail
want=(en_US.UTF-8 de_DE.UTF-8)
have="$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf8/utf-8/')"
for loc in "${want[@]}"; do
  lc="$(echo "$loc" | tr 'A-Z' 'a-z')"
  if ! grep -qx "$lc" <<<"$have"; then
    if [[ $(id -u) -eq 0 ]] && command -v localedef >/dev/null; then
      localedef -i "${loc%%.*}" -f UTF-8 "$loc" 2>/dev/null || echo "test-prepare: could not build locale $loc" >&2
    else
      echo "test-prepare: locale $loc missing; tests that need it will skip (run: sudo localedef -i ${loc%%.*} -f UTF-8 $loc)" >&2
    fi
  fi
done
exit 0
