#!/usr/bin/env bash
# The engine on Windows: cross-builds the engine library, its tests and the link benchmark with
# Debian's mingw-w64 and runs every engine test under Wine, then prints ctest's summary.
#
#   bash scripts/windows-engine.sh [BUILD_DIR]      (default: build-windows)
#
# Debian has no mingw builds of the engine's libraries, so jsoncpp, simdjson, OpenSSL (libcrypto only)
# and GoogleTest are built here from Debian's own sources, the versions this machine has installed for
# the Linux build, into a cache outside the checkout: ${XDG_CACHE_HOME:-~/.cache}/norrwisp-windows
# (NORRWISP_WINDOWS_CACHE), one folder per set of versions, with the Wine prefix beside them. The
# source lines are the machine's own apt sources with Types deb-src; nothing here names a host.
# NORRWISP_JOBS (default 2) sets the build's parallelism.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
repo=$PWD
build=${1:-build-windows}
jobs=${NORRWISP_JOBS:-2}
cache=${NORRWISP_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norrwisp-windows}
triplet=x86_64-w64-mingw32
started=$SECONDS

# What of the engine tests does not run under Wine, and why:
# - LinkStressTest.ChurnAFullSetAndReconnectLoseNothingAndLeakNothing runs, but without its last check,
#   that no descriptor leaked: Linux counts them in /proc/self/fd, Windows by its handle count, which
#   Wine always gives as 0.
# Tests left out altogether (ctest names); none at present.
windows_skips=()

echo "== windows: tools"
# One run at a time uses the cache (its libraries, its Wine prefix and server).
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
bash scripts/deps.sh mingw-w64 wine wine64 dpkg-dev perl cmake ninja-build
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "windows-engine: no wine64" >&2; exit 1; }

# The versions the Linux build uses, and the compiler: the cache's key.
version() { dpkg-query -W -f='${Version}' "$1"; }
declare -A versions=(
  [jsoncpp]=$(version libjsoncpp-dev)
  [simdjson]=$(version libsimdjson-dev)
  [openssl]=$(version libssl-dev)
  [googletest]=$(version googletest)
)
compiler=$(version g++-mingw-w64-x86-64-posix)
recipe=1  # raise when the way the libraries are built changes
key=$(printf '%s\n' "recipe=$recipe" "compiler=$compiler" \
  "jsoncpp=${versions[jsoncpp]}" "simdjson=${versions[simdjson]}" "openssl=${versions[openssl]}" \
  "googletest=${versions[googletest]}" | sha256sum | cut -c1-16)
deps=$cache/deps-$key
export NORRWISP_WINDOWS_DEPS=$deps
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig
unset PKG_CONFIG_PATH

# apt-get on a private configuration of deb-src lines, derived from the machine's own sources: every
# source for this Debian release (its suites start with the release's code name), Types deb-src.
apt_private() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$cache/apt/sources.list.d" \
    -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}
write_source_lines() {
  local codename out=$cache/apt/sources.list.d
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$out" "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
  rm -f "$out"/*
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: keep those whose Suites start with the code name, as deb-src.
    awk -v RS= -v ORS='\n\n' -v codename="$codename" '
      $0 ~ ("(^|\n)Suites:[ \t]*" codename) && $0 ~ /(^|\n)Types:[^\n]*deb/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$out/derived.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line form: deb [options] URI suite components; the options may hold spaces.
    awk -v codename="$codename" '$1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) ~ ("^" codename)) { $1 = "deb-src"; print } }' "$f" >>"$out/derived.list"
  done
  [ -s "$out/derived.sources" ] || [ -s "$out/derived.list" ] || {
    echo "windows-engine: no apt source for $codename to derive deb-src lines from" >&2
    exit 1
  }
}

# Unpacks Debian's source of a package into $cache/src and prints its folder: the version installed,
# or, when the archive no longer has that one (a security update replaced it), the newest it has.
fetch_source() {
  local package=$1 wanted=$2 download=$cache/src/download
  local dir=$cache/src/$package-$wanted
  if [ -d "$dir" ]; then
    cat "$dir.source" >>"$deps.work/sources"
    echo "$dir"
    return
  fi
  rm -rf "$download"
  mkdir -p "$download"
  if ! (cd "$download" && apt_private source -qq "$package=$wanted" >/dev/null 2>&1); then
    echo "-- $package $wanted is no longer in the archive; taking its newest source" >&2
    rm -rf "$download" && mkdir -p "$download"
    (cd "$download" && apt_private source -qq "$package" >/dev/null)
  fi
  local unpacked
  unpacked=$(find "$download" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$unpacked" ] || { echo "windows-engine: no source for $package" >&2; exit 1; }
  echo "-- $package from $(basename "$(ls "$download"/*.dsc)")" >&2
  mv "$unpacked" "$dir"
  basename "$(ls "$download"/*.dsc)" .dsc >"$dir.source"
  cat "$dir.source" >>"$deps.work/sources"
  rm -rf "$download"
  echo "$dir"
}

cross_cmake() {  # cross_cmake SRC BUILD [cmake options...]
  local src=$1 out=$2
  shift 2
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$out" -j"$jobs" >/dev/null
  cmake --install "$out" >/dev/null
}

build_dependencies() {
  local work=$deps.work
  rm -rf "$work" "$deps"
  mkdir -p "$work"
  write_source_lines
  apt_private update -qq >/dev/null
  local src

  echo "-- jsoncpp ${versions[jsoncpp]}"
  src=$(fetch_source libjsoncpp-dev "${versions[jsoncpp]}")
  cross_cmake "$src" "$work/jsoncpp" -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_EXAMPLE=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON

  echo "-- simdjson ${versions[simdjson]}"
  src=$(fetch_source libsimdjson-dev "${versions[simdjson]}")
  cross_cmake "$src" "$work/simdjson" -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=ON

  echo "-- googletest ${versions[googletest]}"
  cross_cmake /usr/src/googletest "$work/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

  # The engine needs libcrypto's constant-time comparison only: a static libcrypto without the parts
  # that nothing links (engines, modules, legacy ciphers, the command-line program, tests, docs).
  echo "-- openssl ${versions[openssl]}"
  src=$(fetch_source libssl-dev "${versions[openssl]}")
  rm -rf "$work/openssl"
  cp -a "$src" "$work/openssl"
  (
    cd "$work/openssl"
    ./Configure mingw64 --cross-compile-prefix=$triplet- --prefix="$deps" --libdir=lib \
      no-shared no-module no-engine no-dso no-tests no-ui-console no-legacy no-deprecated no-comp no-async \
      no-cms no-ct no-ocsp no-ts no-srp no-srtp no-idea no-rc2 no-rc4 no-rc5 no-md4 no-mdc2 no-whirlpool \
      no-seed no-camellia no-aria no-sm2 no-sm3 no-sm4 no-bf no-cast no-des no-siphash no-blake2 \
      no-scrypt no-gost no-cmac no-ocb no-sctp no-ssl3 no-dtls no-tls1 no-tls1_1 >/dev/null
    make -j"$jobs" build_generated >/dev/null
    make -j"$jobs" libcrypto.a >/dev/null
    mkdir -p "$deps/lib" "$deps/include"
    cp libcrypto.a "$deps/lib/"
    cp -r include/openssl "$deps/include/"
  )
  cp "$work/sources" "$deps/sources"
  rm -rf "$work"
  echo "$key" >"$deps/.complete"
}

echo "== windows: libraries (cache $deps)"
if [ -f "$deps/.complete" ]; then
  echo "-- built before from $(tr '\n' ' ' <"$deps/sources")and googletest ${versions[googletest]}"
else
  build_dependencies
fi
echo "-- libraries ready after $((SECONDS - started)) s"

# Wine's own prefix in the cache. Its server is kept running for the whole run, and its background
# services are started here, away from any pipe: started by a test program they would inherit its
# output and keep the reader (GoogleTest's listing of the tests) waiting after the program has ended.
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "== windows: Wine prefix $WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null || true
"$wine" wineboot --init >/dev/null 2>&1 </dev/null || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

echo "== windows: engine, tests and link benchmark"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORRWISP_ENGINE_ONLY=ON -DCMAKE_PREFIX_PATH="$deps" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
echo "-- built after $((SECONDS - started)) s"

echo "== windows: the library's exports"
bash scripts/check-engine-symbols.sh "$build/engine/libZDEng.dll" "$build/engine/libzdeng_core.a" "$build/common/libnorr_common.a"

echo "== windows: engine tests under Wine"
# The tests of the default link port (127.0.0.1:10000, which Wine shares with the machine) run on their
# own afterwards, under the machine's lock for that port.
port_tests='EnginePortTest\.'
skip=$(IFS='|'; echo "${windows_skips[*]}")
wine_ctest() {  # each test's own lines only when it fails; then ctest's summary
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 "$@" 2>&1 |
    grep -Ev '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$'
}
wine_ctest -E "^(${skip:+$skip|}$port_tests)"
echo "-- the link port's tests, under /tmp/norrwisp-port10000.lock"
export -f wine_ctest
export build jobs
flock /tmp/norrwisp-port10000.lock bash -c \
  'set -o pipefail; echo "-- the lock taken after $(($(date +%s) - $1)) s"; wine_ctest -R "$2"' _ "$(date +%s)" "^$port_tests"
echo "== windows: done after $((SECONDS - started)) s"
