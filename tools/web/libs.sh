#!/usr/bin/env bash
# Fetches (once) Debian's source packages of the libraries the game links and
# builds them with emscripten into two prefixes under the web build folder:
# deps/st (single-threaded) and deps/mt (-pthread, for pages served with
# cross-origin isolation). Each library's build leaves a stamp, so a second
# run only builds what is missing.
# Usage: tools/web/libs.sh WEB_BUILD_DIR
set -euo pipefail
out="$(mkdir -p "$1" && cd "$1" && pwd)"
jobs="${WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH=/usr/share/nodejs
src="$out/src"
mkdir -p "$src"

# --- sources: apt-get source through a private configuration -----------------
# The machine's own sources lists name the archive; the deb-src twins of its
# Debian entries go into a list of our own, so /etc/apt stays untouched.
packages=(libsdl2 libsdl2-image libsdl2-ttf libvorbis libogg freetype libsamplerate zlib sqlite3)
fetch_sources() {
  local apt="$out/apt"
  mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  : >"$apt/parts/debian-src.sources"
  # One-line lists: deb lines of Debian's archive become deb-src lines.
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' >>"$apt/sources.list" || true
  # deb822 lists: the stanzas signed by Debian's archive key.
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
      >>"$apt/parts/debian-src.sources"
  done
  cat >"$apt/apt.conf" <<CONF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/parts";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONF
  export APT_CONFIG="$apt/apt.conf"
  apt-get update -qq
  local p
  for p in "${packages[@]}"; do
    if ! compgen -G "$src/$p-[0-9]*/" >/dev/null && [[ ! -f "$src/.got-$p" ]]; then
      (cd "$src" && apt-get source -qq --only-source "$p" >/dev/null)
      touch "$src/.got-$p"
    fi
  done
  unset APT_CONFIG
}
need=0
for p in "${packages[@]}"; do [[ -f "$src/.got-$p" ]] || need=1; done
((need)) && fetch_sources
srcdir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -n1; }

# --- builds ------------------------------------------------------------------
build_all() { # model: st or mt
  local model="$1" prefix="$out/deps/$1" work="$out/libwork/$1"
  local flags="-O2"
  [[ "$model" == mt ]] && flags+=" -pthread"
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"
  export CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS="$flags"
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
  local cm=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch")
  cmake_lib() { # name source-dir extra-args...
    local name="$1" dir="$2"
    shift 2
    [[ -f "$prefix/.built-$name" ]] && return 0
    echo "web libs [$model]: $name" >&2
    rm -rf "$work/$name"
    emcmake cmake -S "$dir" -B "$work/$name" "${cm[@]}" "$@" >"$work/$name.log" 2>&1 &&
      cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
      cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
      { tail -n 40 "$work/$name.log" >&2; echo "web libs: $name failed (log: $work/$name.log)" >&2; return 1; }
    touch "$prefix/.built-$name"
  }

  if [[ ! -f "$prefix/.built-zlib" ]]; then
    echo "web libs [$model]: zlib" >&2
    rm -rf "$work/zlib" && cp -a "$(srcdir zlib)" "$work/zlib"
    (cd "$work/zlib" && emconfigure ./configure --prefix="$prefix" --static &&
      emmake make -j "$jobs" libz.a && emmake make install) >"$work/zlib.log" 2>&1 ||
      { tail -n 40 "$work/zlib.log" >&2; return 1; }
    touch "$prefix/.built-zlib"
  fi
  cmake_lib ogg "$(srcdir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  cmake_lib vorbis "$(srcdir libvorbis)" -DBUILD_TESTING=OFF
  cmake_lib samplerate "$(srcdir libsamplerate)" -DLIBSAMPLERATE_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DLIBSAMPLERATE_INSTALL=ON -DCMAKE_DISABLE_FIND_PACKAGE_SndFile=ON -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON
  cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  local threads=OFF
  [[ "$model" == mt ]] && threads=ON
  cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF \
    -DSDL_THREADS="$threads" -DSDL_PTHREADS="$threads"
  cmake_lib sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_TESTS=OFF
  cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

  # SDL2_image and SDL2_ttf install no pkg-config file from their CMake build.
  local n
  for n in SDL2_image SDL2_ttf; do
    [[ -f "$prefix/lib/pkgconfig/$n.pc" ]] && continue
    local req=sdl2
    [[ "$n" == SDL2_ttf ]] && req="sdl2 freetype2"
    printf 'prefix=%s\nName: %s\nDescription: %s\nVersion: 2\nRequires: %s\nLibs: -L${prefix}/lib -l%s\nCflags: -I${prefix}/include/SDL2\n' \
      "$prefix" "$n" "$n" "$req" "$n" >"$prefix/lib/pkgconfig/$n.pc"
  done

  # nlohmann-json is headers only: Debian's copy, with its CMake package.
  if [[ ! -f "$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]]; then
    mkdir -p "$prefix/share/cmake"
    cp -r /usr/include/nlohmann "$prefix/include/"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  fi

  if [[ ! -f "$prefix/.built-sqlite" ]]; then
    echo "web libs [$model]: sqlite" >&2
    # The amalgamation is made by the source tree's own native build; it is
    # the same for both models, so it is made once.
    local amalg="$out/libwork/sqlite-amalgamation"
    if [[ ! -f "$amalg/sqlite3.c" ]]; then
      rm -rf "$amalg" && mkdir -p "$amalg"
      (cd "$amalg" && env -u CFLAGS -u CXXFLAGS -u LDFLAGS -u PKG_CONFIG_LIBDIR "$(srcdir sqlite3)/configure" \
        --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) >"$work/sqlite.log" 2>&1 ||
        { tail -n 40 "$work/sqlite.log" >&2; return 1; }
    fi
    local ts=0
    [[ "$model" == mt ]] && ts=1
    emcc $flags -DSQLITE_THREADSAFE=$ts -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$amalg/sqlite3.c" \
      -o "$work/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$amalg/sqlite3.h" "$amalg/sqlite3ext.h" "$prefix/include/"
    local v
    v="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$amalg/sqlite3.h")"
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${libdir} -lsqlite3\nCflags: -I${includedir}\n' \
      "$prefix" "$v" >"$prefix/lib/pkgconfig/sqlite3.pc"
    touch "$prefix/.built-sqlite"
  fi
}
models=("${WEB_MODELS:-st mt}")
for m in ${models[*]}; do build_all "$m"; done
