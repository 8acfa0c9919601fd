#!/usr/bin/env bash
# Writes the demo settings (scripts/demo-settings.json, readable UTF-8) as the program's settings file:
# one line of compact JSON in GBK, the form the program reads and writes.
#   bash scripts/write-demo-settings.sh WORKDIR/data
set -euo pipefail
here=$(dirname "$0")
out=${1:?usage: write-demo-settings.sh OUTPUT}
node -e 'const fs = require("fs");
process.stdout.write(JSON.stringify(JSON.parse(fs.readFileSync(process.argv[1], "utf8"))) + "\n");' \
  "$here/demo-settings.json" | iconv -f UTF-8 -t GBK > "$out.tmp"
mv "$out.tmp" "$out"
