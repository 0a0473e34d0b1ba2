#!/usr/bin/env bash
# tools/start.sh with a stand-in program: it starts the program when a display is named or
# when QT_QPA_PLATFORM names a platform that needs none (Qt decides then), and refuses with
# its message when no display is named and the platform needs one (or none is named). Then,
# with the real sample tool (its path is the first argument): the first run in a folder where
# no dictionary is registered installs and registers the sample dictionary, also after the
# program was started there directly; once installed, it is never installed again.
set -uo pipefail
sample_tool=$(realpath "${1:?path of wordmoor-sample}")
start="$(cd "$(dirname "$0")/../.." && pwd)/tools/start.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/dictionaries"
touch "$work/app/dictionaries/sample.mdb"  # installed already: the sample tool is not asked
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

# ---- the sample dictionary on the first run in a folder
sample_db_of() { echo "$1/app/dictionaries/sample.mdb"; }
# A build folder with the real sample tool and a stand-in program that, like the program,
# makes an empty lexicons.dat when there is none; it prints how large the list is.
new_build() {
  local b
  b=$(mktemp -d -p "$work")
  mkdir -p "$b/app" "$b/tools"
  ln -s "$sample_tool" "$b/tools/wordmoor-sample"
  printf '#!/bin/sh
list="$(dirname "$0")/lexicons.dat"
[ -e "$list" ] || : > "$list"
echo "list of $(wc -c < "$list") bytes"
' \
    > "$b/app/wordmoor"
  chmod +x "$b/app/wordmoor"
  echo "$b"
}
run_start() {  # run_start <build>: the output of the run command's start, offscreen
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen bash "$start" "$1" 2>&1
}
expect() {  # expect <case> <what> <got> <expected>
  if [ "$3" != "$4" ]; then
    echo "FAIL: $1: $2: got '$3', expected '$4'"
    failures=$((failures + 1))
  fi
}
# The sample registered as the only, current dictionary: one 309-byte record that names the
# database by its full path.
expect_registered() {  # expect_registered <case> <build>
  local list="$2/app/lexicons.dat" db
  db=$(sample_db_of "$2")
  expect "$1" "the sample's database" "$([ -f "$db" ] && echo there || echo missing)" there
  expect "$1" "the list's size" "$(wc -c < "$list" 2>/dev/null)" 309
  expect "$1" "the list names the database" "$(grep -c -F "$db" "$list" 2>/dev/null)" 1
}

# A fresh folder: installed and registered before the program starts.
b=$(new_build)
out=$(run_start "$b")
expect "fresh folder" "output" "$out" "wordmoor-sample: wrote $(grep -c -v -e '^#' -e '^[[:space:]]*$' \
  "$(dirname "$start")/../samples/sample-dictionary.txt") entries to '$(sample_db_of "$b")'
wordmoor-sample: registered it as \"サンプル英和辞書\"
list of 309 bytes"
expect_registered "fresh folder" "$b"

# The program started there directly first (an empty list, no sample yet): installed and
# registered all the same.
b=$(new_build)
"$b/app/wordmoor" > /dev/null
expect "started directly first" "the list the program left" "$(wc -c < "$b/app/lexicons.dat")" 0
out=$(run_start "$b")
expect "started directly first" "the last line" "$(tail -n 1 <<< "$out")" "list of 309 bytes"
expect_registered "started directly first" "$b"

# Installed, then every dictionary removed (the program leaves an empty list): the sample is
# not installed again, and the tool is not asked.
before=$(md5sum < "$(sample_db_of "$b")")
: > "$b/app/lexicons.dat"
out=$(run_start "$b")
expect "every dictionary removed" "output" "$out" "list of 0 bytes"
expect "every dictionary removed" "the sample's database" "$(md5sum < "$(sample_db_of "$b")")" "$before"
# Also without any list.
rm "$b/app/lexicons.dat"
out=$(run_start "$b")
expect "list removed" "output" "$out" "list of 0 bytes"

# A dictionary of the user's own registered before the first run: nothing is installed.
b=$(new_build)
head -c 309 /dev/zero | tr '\0' ' ' > "$b/app/lexicons.dat"
out=$(run_start "$b")
expect "a dictionary registered" "output" "$out" "wordmoor-sample: dictionaries are registered in '$b/app/lexicons.dat'; the sample dictionary is not installed
list of 309 bytes"
expect "a dictionary registered" "the sample's database" "$([ -e "$(sample_db_of "$b")" ] && echo there || echo missing)" missing

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
