#!/usr/bin/env bash
# Fails when the engine reaches up into the windows: engine/ may include platform/text,
# platform/db, platform/sys and its own headers, never a window folder or the window,
# page-view or speech layers, and never Qt, SQLite or iconv directly.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(grep -rnE '#include *[<"](main_window|dictionary_admin|conversion)/|#include *[<"]platform/(ui|browser|speech)/|#include *<(Q[A-Za-z]+|sqlite3\.h|iconv\.h)>' engine/ || true)
members=$(grep -rnE '\bfrm[A-Z][A-Za-z]*::' engine/ || true)
if [ -n "$bad$members" ]; then
  echo "engine/ reaches into the windows:" >&2
  [ -n "$bad" ] && echo "$bad" >&2
  [ -n "$members" ] && echo "$members" >&2
  exit 1
fi
echo "layers: engine/ includes no window code"
