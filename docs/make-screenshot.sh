#!/usr/bin/env bash
# Takes docs/main-window.png: starts the Release program under Xvfb with the
# real fonts, waits out the five-second splash and captures the main window.
# Needs xvfb-run (Debian's xvfb) and ImageMagick's import and convert
# (Debian's imagemagick); build the release preset first.
#   bash docs/make-screenshot.sh [path/to/tidemark]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/app/tidemark}")
out=$PWD/docs/main-window.png

capture=$(mktemp --suffix=.sh)
trap 'rm -f "$capture"' EXIT
cat > "$capture" <<SCRIPT
#!/usr/bin/env bash
"$program" &
pid=\$!
sleep 9
import -window root /tmp/tidemark-root.png
kill \$pid
wait \$pid 2>/dev/null || true
SCRIPT
chmod +x "$capture"
xvfb-run -a -s "-screen 0 1024x768x24" "$capture"
# The window is centred: (1024 - 592) / 2 = 216, (768 - 585) / 2 = 91.
convert /tmp/tidemark-root.png -crop 592x585+216+91 +repage "$out"
rm -f /tmp/tidemark-root.png
echo "wrote $out"
