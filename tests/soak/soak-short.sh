#!/usr/bin/env bash
# The short soak as ctest runs it: scripts/soak.sh with the arguments after the first, where it can
# play. It cannot without the built movie and the sandbox's game client (first argument 0) or without
# `ss` (iproute2), which counts the robots and destroys link connections: then it is skipped (exit 77,
# ctest's SKIP_RETURN_CODE) on a developer's machine and fails on CI (CI=true).
set -euo pipefail
playable=${1:?}
shift
missing=""
[ "$playable" = 1 ] || missing="the movie or the sandbox's game client is not built"
command -v ss >/dev/null 2>&1 || missing="${missing:+$missing; }ss (iproute2) is not installed"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = true ]; then
    echo "failed: $missing, and CI=true allows no skip"
    exit 1
  fi
  echo "skipped: $missing"
  exit 77
fi
exec bash "$(dirname "$0")/../../scripts/soak.sh" "$@"
