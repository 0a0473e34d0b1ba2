#!/usr/bin/env bash
# Starts a built Wordmoor. On the first run in its folder it builds the sample dictionary and
# registers it, so there is something to look up at once: where no dictionary is registered
# (no lexicons.dat, or the empty one the program leaves when it was started there directly)
# and the sample is not installed yet. Once it is, a user who removed every dictionary does
# not get it back.
set -euo pipefail
build=${1:?build folder}
app="$build/app"
if [ ! -x "$app/wordmoor" ]; then
  echo "Wordmoor is not built in $build (no $app/wordmoor)." >&2
  exit 1
fi
# The tool decides; it is asked only while the sample's database is not there.
sample_db="$app/dictionaries/sample.mdb"
if [ ! -e "$sample_db" ] && [ ! -L "$sample_db" ]; then
  "$build/tools/wordmoor-sample" --install "$app" "$(dirname "$0")/../samples/sample-dictionary.txt"
fi
# Without DISPLAY or WAYLAND_DISPLAY it starts only on a platform that needs neither (Qt's
# QT_QPA_PLATFORM: offscreen, minimal, vnc, ...; the first of a list, its options left off):
# Qt decides then. The default platform and xcb and wayland need a display.
platform=${QT_QPA_PLATFORM:-}
platform=${platform%%;*}
platform=${platform%%:*}
case "$platform" in
  "" | xcb | wayland*) needs_display=1 ;;
  *) needs_display=0 ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "$needs_display" = 1 ]; then
  echo "Wordmoor needs a graphical display, and none is available here (DISPLAY is not set)." >&2
  exit 1
fi
exec "$app/wordmoor"
