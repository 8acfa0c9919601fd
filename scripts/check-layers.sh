#!/usr/bin/env bash
# Proves that the program's widget-free layer (gui/core) cannot use the widget layer (gui/widgets):
#   1. no source under gui/core includes a header of gui/widgets or of Qt's drawing modules;
#   2. with the core's include directories a core header builds, while a header of the widget folder
#      and <QWidget> do not (the probes in gui/core/tests/layers, built one by one).
# Usage: scripts/check-layers.sh SOURCE_DIR BUILD_DIR. Exit 0 when both hold, 1 with the reasons.
set -u
src=${1:?source directory}
build=${2:?build directory}
status=0

qt_include=$(find /usr/include -maxdepth 3 -type d -name QtWidgets -path '*qt6*' | head -n1)
qt_include=${qt_include%/QtWidgets}
while IFS= read -r file; do
  while IFS= read -r header; do
    if [[ -e $src/gui/widgets/$header && ! -e $src/gui/core/$header && ! -e $(dirname "$file")/$header ]]; then
      echo "check-layers: $file includes the widget layer's \"$header\""
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  while IFS= read -r header; do
    for module in QtWidgets QtGui QtWebEngineWidgets QtWebEngineCore QtCharts; do
      if [[ -n $qt_include && -e $qt_include/$module/${header##*/} ]]; then
        echo "check-layers: $file includes <$header> of $module"
        status=1
      fi
    done
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(Q[^>]*\)>.*/\1/p' "$file")
done < <(find "$src/gui/core" -name node_modules -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | grep -v '/tests/layers/')

build_probe() {  # prints the compiler's output; returns the build's status
  cmake --build "$build" --target "layers_$1" 2>&1
}
if ! out=$(build_probe CoreHeaderProbe); then
  echo "check-layers: the core probe does not build, so the widget probes prove nothing:"
  echo "$out" | tail -n 20
  status=1
fi
for probe in WidgetHeaderProbe QtWidgetsProbe; do
  if out=$(build_probe "$probe"); then
    echo "check-layers: layers_$probe built: the core's include directories reach the widgets"
    status=1
  elif ! grep -q 'No such file or directory' <<<"$out"; then
    echo "check-layers: layers_$probe failed for another reason than the missing header:"
    echo "$out" | tail -n 20
    status=1
  else
    echo "check-layers: layers_$probe does not build: $(grep -m1 'fatal error' <<<"$out")"
  fi
done
[[ $status == 0 ]] && echo "check-layers: the core includes nothing of the widgets"
exit $status
