#!/usr/bin/env bash
# Builds the Debian package (norrwisp_VERSION-1_ARCH.deb) with CPack from the install rules
# (cmake/Install.cmake), in a build tree of its own configured for /usr, then runs lintian on it.
#
#   bash scripts/package.sh [--no-lintian]
#
# NORRWISP_PACKAGE_DIR (default build-package) is the build tree; the package lands there. DEBFULLNAME
# and DEBEMAIL, when set, name the maintainer. Prints "package: FILE", runs the unpacked package's
# program (--version) and asks apt whether its dependencies can be met; after lintian, a line
# "lintian: errors=E warnings=W info=I pedantic=P overridden=O"; exits 1 when lintian finds an error.
set -euo pipefail
cd "$(dirname "$0")/.."
lint=1
[ "${1:-}" = "--no-lintian" ] && lint=0
bash scripts/deps.sh
dir=${NORRWISP_PACKAGE_DIR:-build-package}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
maintainer=()
if [ -n "${DEBEMAIL:-}" ]; then
  maintainer=(-DNORRWISP_MAINTAINER="${DEBFULLNAME:-Norrwisp maintainers} <$DEBEMAIL>")
fi
# Debian's build flags, hardening and all (stack protector, fortified functions, full RELRO, bind now).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
  "${launcher[@]}" "${maintainer[@]}"
cmake --build "$dir" -j"${NORRWISP_JOBS:-2}"
rm -f "$dir"/norrwisp_*.deb
(cd "$dir" && cpack -G DEB)
package=$(ls "$dir"/norrwisp_*.deb)
echo "package: $package"
dpkg-deb --info "$package" | sed -n '/Package:/,$p'
# The package's tree, unpacked anywhere, runs: its program finds its engine beside itself.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$unpacked/usr/bin/Norrwisp" --version
# Its dependencies are Debian's: apt could install it here.
apt-get install --simulate -qq "./$package" >/dev/null
echo "package: dependencies satisfiable"
[ "$lint" = 1 ] || exit 0

# lintian's findings, every one shown, then counted by kind.
report="$dir/lintian.txt"
set +e
lintian --info --display-info --pedantic --show-overrides "$package" >"$report" 2>&1
set -e
cat "$report"
count() { grep -c "^$1: " "$report" || true; }
errors=$(count E)
echo "lintian: errors=$errors warnings=$(count W) info=$(count I) pedantic=$(count P) overridden=$(count O)"
[ "$errors" = 0 ]
