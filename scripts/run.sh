#!/usr/bin/env bash
# Installs what is missing, builds Tidemark and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIDEMARK_TESTS=OFF -DTIDEMARK_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"

if [[ -x "$build/app/tidemark" ]]; then
  exec "$build/app/tidemark"
else
  echo "The window is not built yet; the protocol and transport libraries are in $build."
fi
