#!/usr/bin/env bash
# Takes docs/options-window.png and docs/received-panel.png: runs the panels
# scene (tests/desktop/PanelsScene.cpp: the window with a few messages sent
# to its own Received panel over UDP, the options window open) under Xvfb
# with the real fonts, and keeps what Qt painted. Needs xvfb-run (Debian's
# xvfb); builds the scene in the dev preset's folder.
#   bash docs/make-panel-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target tidemark_panels_scene >/dev/null
scene=$PWD/build/dev/tests/desktop/tidemark_panels_scene

grabs=$(mktemp -d)
trap 'rm -rf "$grabs"' EXIT
for only in options received; do
  xvfb-run -a -s "-screen 0 1280x1024x24" "$scene" --only "$only" --grab "$grabs" --seconds 1 >/dev/null
done
cp "$grabs/options.png" docs/options-window.png
cp "$grabs/main-with-received.png" docs/received-panel.png
echo "wrote docs/options-window.png docs/received-panel.png"
