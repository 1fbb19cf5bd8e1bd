#!/usr/bin/env bash
# Installs what is missing, builds, and starts Belvor with the given arguments.
# Without a display it runs on Qt's offscreen platform, so `./run.sh song.mp3`
# converts on a headless machine too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target belvor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
exec "$here/build/program/belvor" "$@"
