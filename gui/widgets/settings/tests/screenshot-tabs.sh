#!/usr/bin/env bash
# Renders each tab of the settings window under Xvfb into OUTPUT_DIR (default: build-settings-shots),
# so the Chinese captions can be looked at. Needs xvfb and a CJK font (scripts/deps.sh installs them).
# Usage: gui/widgets/settings/tests/screenshot-tabs.sh [BUILD_DIR] [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../../../.."
build=${1:-build}
out=${2:-$build/settings-shots}
mkdir -p "$out"
cmake --build "$build" --target settings_screenshots -j2
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/gui/widgets/settings/tests/settings_screenshots" "$out"
