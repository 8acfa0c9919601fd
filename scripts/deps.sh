#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the tests and the run need and this machine lacks; or,
# given package names, those of them it lacks (scripts/windows-engine.sh).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libjsoncpp-dev libsimdjson-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libmicrohttpd-dev libcpp-httplib-dev
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libgl-dev
  qt6-charts-dev libqt6sql6-sqlite
  clang libclang-rt-14-dev
  xvfb xauth nodejs ccache python3 python3-prometheus-client python3-yaml prometheus iproute2 sqlite3
  fonts-wqy-microhei chromium faketime
  # Qt's Chinese catalogues; the package and its checks (scripts/package.sh, the installed-tree test):
  # lintian, the desktop entry's and the AppStream entry's validators, rsvg-convert for the icon's sizes.
  qt6-translations-l10n lintian librsvg2-bin desktop-file-utils appstream
  # The engine's Windows build (scripts/windows-engine.sh): the mingw-w64 cross compilers, Wine to run
  # its tests, dpkg-dev (dpkg-source) and perl to unpack and configure the libraries' Debian sources.
  mingw-w64 wine wine64 dpkg-dev perl
)
# Debian's nodejs comes without npm, which builds the injected movie. The movie's npm packages
# (agent/package.json: @xmldom/xmldom, node-forge, esbuild, fast-check) are installed by the build's npm ci.
# So are the web dashboard's (gui/core/web/dashboard/package.json: uplot, esbuild, linkedom).
command -v npm >/dev/null || packages+=(npm)
(($#)) && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
