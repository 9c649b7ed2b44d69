#!/usr/bin/env bash
# Installs what is missing, builds Velmora (release) and starts it with the given files.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
velmora_install_packages

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
cmake --build build/release --target velmora -j "$(velmora_jobs)"
exec build/release/velmora "$@"
