#!/usr/bin/env bash
# Installs what is missing, starts a PulseAudio server with a null sink when no
# sound server answers, builds, and runs every test through CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/deps.sh"

started_pulse=""
if ! pactl info >/dev/null 2>&1; then
    # A private server for the tests: a null sink whose monitor they can record.
    export PULSE_RUNTIME_PATH="$(mktemp -d)"
    export XDG_RUNTIME_DIR="$PULSE_RUNTIME_PATH"
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=belvor_null" \
        --load="module-native-protocol-unix" 2>/dev/null
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl set-default-sink belvor_null
    # An idle null sink sleeps in blocks of two seconds, so a new stream would
    # wait up to that long to be heard; a silent stream keeps it awake.
    pacat --playback --raw --device=belvor_null /dev/zero &
    keep_awake=$!
    started_pulse=1
fi
cleanup() {
    [ -n "$started_pulse" ] || return 0
    kill "$keep_awake" 2>/dev/null || true
    pactl exit >/dev/null 2>&1 || true
}
trap cleanup EXIT

cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)"
cd "$here/build"
ctest --output-on-failure -j2 "$@"
