#!/usr/bin/env bash
# clang-tidy over src/ with the checks in .clang-tidy, two files at a time;
# fails on any finding. Takes the build folder holding compile_commands.json
# (build/ by default), built already, so that moc's and uic's files exist.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
run=${RUN_CLANG_TIDY:-run-clang-tidy}
"$run" -p "$build" -j 2 -quiet "$PWD/src/"
