#!/usr/bin/env bash
# Soak run of the auto-sender over TCP: the real main window with its send
# options set to TCP (octet counting), the auto-sender at a 1 ms interval for
# 60 seconds, the stream listener of tidemark-cli listen as the collector on
# a loopback port it picks itself, and a key press injected once a second.
#
#   bench/autosender-tcp-soak.sh [seconds] [interval-ms]
#
# Goals: the largest key-press delay under 100 ms (connects and writes run on
# the send thread, never on the window's), rows in the list equal to the
# messages the collector received, no failed send, resident memory growth
# under 1 KiB per row. Exits non-zero when a goal is missed. Runs under Xvfb
# when xvfb-run is present, otherwise offscreen; builds in the bench
# preset's folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
interval=${2:-1}
build=build/bench

cmake --preset bench >/dev/null
cmake --build --preset bench --target autosender_soak >/dev/null

harness=("$build/bench/autosender_soak" --seconds "$seconds" --interval-ms "$interval" --transport tcp)
if command -v xvfb-run >/dev/null; then
  echo "platform                 xcb under Xvfb"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "${harness[@]}"
else
  echo "platform                 offscreen"
  QT_QPA_PLATFORM=offscreen exec "${harness[@]}"
fi
