#!/usr/bin/env bash
# Installs what is missing, starts a PulseAudio server with a null sink when no
# sound server answers, builds, and runs every test through CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/deps.sh"

. "$here/tools/null-sink.sh"
null_sink_start
trap null_sink_stop EXIT

# CI builds with every warning an error; a person's build only warns.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DBELVOR_WERROR=$werror >/dev/null
cmake --build "$here/build" -j"$(nproc)"
cd "$here/build"
ctest --output-on-failure -j2 "$@"
