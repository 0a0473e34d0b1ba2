#!/usr/bin/env bash
# Starts a built Wordmoor. On the first run in its folder (no lexicons.dat yet) it builds
# the sample dictionary and registers it, so there is something to look up at once.
set -euo pipefail
build=${1:?build folder}
app="$build/app"
if [ ! -x "$app/wordmoor" ]; then
  echo "Wordmoor is not built in $build (no $app/wordmoor)." >&2
  exit 1
fi
if [ ! -e "$app/lexicons.dat" ]; then
  "$build/tools/wordmoor-sample" --install "$app" "$(dirname "$0")/../samples/sample-dictionary.txt"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Wordmoor needs a graphical display, and none is available here (DISPLAY is not set)." >&2
  exit 1
fi
exec "$app/wordmoor"
