#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and with warnings as errors (asan preset; the
# benchmarks are built too, so they keep compiling), and runs every test.
# A sanitizer report aborts the test that caused it, and so fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
