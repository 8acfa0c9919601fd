#!/usr/bin/env bash
# Renders the program's icon (gui/widgets/shell/icons/norrwisp.svg) into the PNG sizes of the desktop's icon
# theme (gui/widgets/shell/icons/hicolor/SIZExSIZE/apps/norrwisp.png), which are committed: the build and the
# package take them as they are. Run it after changing the drawing; it needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../gui/widgets/shell/icons"
command -v rsvg-convert >/dev/null || { echo "render-icons.sh: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" norrwisp.svg -o "hicolor/${size}x${size}/apps/norrwisp.png"
done
echo "render-icons.sh: 8 sizes rendered"
