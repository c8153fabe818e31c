#!/usr/bin/env bash
# Soak run of the auto-sender: builds the Release harness and runs the real
# main window at a 1 ms interval for 60 seconds, with a key press injected
# once a second.
#
#   bench/autosender-soak.sh [seconds] [interval-ms] [udp|tcp]
#
# udp (the default): the plain send to a loopback receiver on a port the
# harness picks itself. tcp: the send options set to TCP (octet counting),
# with the stream listener of tidemark-cli listen as the collector; connects
# and writes run on the send thread, never on the window's.
#
# Goals: at least 900 messages a second; rows in the list equal to the
# messages received; no failed send; largest key-press delay under 100 ms;
# resident memory growth under 1 KiB per row. Exits non-zero when a goal is
# missed. Runs under Xvfb (a real X server, real painting) when xvfb-run is
# present, otherwise on Qt's offscreen platform. Builds in the bench preset's
# folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
interval=${2:-1}
transport=${3:-udp}
build=build/bench

cmake --preset bench >/dev/null
cmake --build --preset bench --target autosender_soak >/dev/null

harness=("$build/bench/autosender_soak" --seconds "$seconds" --interval-ms "$interval")
[[ $transport == udp ]] || harness+=(--transport "$transport")
if command -v xvfb-run >/dev/null; then
  echo "platform                 xcb under Xvfb"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "${harness[@]}"
else
  echo "platform                 offscreen"
  QT_QPA_PLATFORM=offscreen exec "${harness[@]}"
fi
