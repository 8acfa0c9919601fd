#!/usr/bin/env bash
# Writes the demo settings (scripts/demo-settings.json, readable UTF-8) as the program's settings file:
# one line of compact JSON in GBK, the form the program reads and writes.
#   bash scripts/write-demo-settings.sh WORKDIR/data [POSITIONS]
# POSITIONS (such as 1,2,3,4,5): these positions all get the demo chores of position 1.
# The file is the user's alone (0600), as every file the program itself writes.
set -euo pipefail
here=$(dirname "$0")
out=${1:?usage: write-demo-settings.sh OUTPUT [POSITIONS]}
positions=${2:-}
node -e 'const fs = require("fs");
const settings = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
for (const n of (process.argv[2] || "").split(",").filter(Boolean)) settings[n] = settings["1"];
process.stdout.write(JSON.stringify(settings) + "\n");' \
  "$here/demo-settings.json" "$positions" | (umask 077 && iconv -f UTF-8 -t GBK > "$out.tmp")
chmod 600 "$out.tmp"  # an older .tmp keeps its mode through the redirection
mv "$out.tmp" "$out"
