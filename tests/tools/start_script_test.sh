#!/usr/bin/env bash
# tools/start.sh with a stand-in program: it starts the program when a display is named or
# when QT_QPA_PLATFORM names a platform that needs none (Qt decides then), and refuses with
# its message when no display is named and the platform needs one (or none is named).
set -uo pipefail
start="$(cd "$(dirname "$0")/../.." && pwd)/tools/start.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app"
touch "$work/app/lexicons.dat"  # registered already: no sample dictionary is built
printf '#!/bin/sh\necho "started on ${QT_QPA_PLATFORM:-the default platform}"\n' > "$work/app/wordmoor"
chmod +x "$work/app/wordmoor"
refusal="Wordmoor needs a graphical display, and none is available here (DISPLAY is not set)."

failures=0
# display, wayland display, platform, expected first line of the output
check() {
  local display=$1 wayland=$2 platform=$3 expected=$4 out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        ${display:+DISPLAY=$display} ${wayland:+WAYLAND_DISPLAY=$wayland} ${platform:+QT_QPA_PLATFORM=$platform} \
        bash "$start" "$work" 2>&1)
  status=$?
  if [ "$out" != "$expected" ]; then
    echo "FAIL: DISPLAY='$display' WAYLAND_DISPLAY='$wayland' QT_QPA_PLATFORM='$platform': got '$out' (status $status), expected '$expected'"
    failures=$((failures + 1))
  elif [ "$expected" = "$refusal" ] && [ $status -ne 1 ]; then
    echo "FAIL: the refusal ends with status $status, not 1"
    failures=$((failures + 1))
  fi
}

check ""   ""          ""                      "$refusal"
check ""   ""          "xcb"                   "$refusal"
check ""   ""          "wayland"               "$refusal"
check ""   ""          "wayland-egl;xcb"       "$refusal"
check ""   ""          "offscreen"             "started on offscreen"
check ""   ""          "minimal"               "started on minimal"
check ""   ""          "vnc:size=800x600"      "started on vnc:size=800x600"
check ""   ""          "offscreen;xcb"         "started on offscreen;xcb"
check ":57" ""         ""                      "started on the default platform"
check ""   "wayland-0" "wayland"               "started on wayland"
check ":57" ""         "xcb"                   "started on xcb"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
