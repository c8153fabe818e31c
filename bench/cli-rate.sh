#!/usr/bin/env bash
# Send rate of tidemark-cli against a plain sendto loop of the same datagram,
# side by side in one run, to a loopback port nobody reads (the kernel drops
# what overflows the receive buffer; that does not slow the sender).
#
#   bash bench/cli-rate.sh [build-dir] [count]
#
# Builds nothing: build the bench preset first (cmake --preset bench &&
# cmake --build --preset bench), or name another release build folder. Each side
# runs five times, alternating, so that both see the same machine load; the
# medians are compared (the best runs are shown too). Exits 1 when
# tidemark-cli's median reaches less than 80% of the loop's.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
count=${2:-200000}
cli=$build/cli/tidemark-cli
reference=$build/bench/cli-sendto-reference
message="rate test from tidemark-cli"
source bench/compare-common.sh

rm -f "$build/cli-rate.port"
"$reference" hold 600 > "$build/cli-rate.port" &
holder=$!
trap 'kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true' EXIT
port=$(wait_for_line "$build/cli-rate.port" 1p)
datagram=$("$cli" encode --hex --facility local7 --severity info "$message")

rate_of() { sed -n 's/.*rate \([0-9]*\)\/s.*/\1/p'; }

rates_cli=()
rates_reference=()
for round in 1 2 3 4 5; do
  r=$("$reference" send "$port" "$count" "$datagram" | rate_of)
  c=$("$cli" send --port "$port" --count "$count" --interval 0 --facility local7 --severity info "$message" | rate_of)
  echo "round $round: sendto loop $r/s, tidemark-cli $c/s"
  rates_reference+=("$r")
  rates_cli+=("$c")
done

best() { printf '%s\n' "$@" | sort -n | tail -n1; }
median_reference=$(median "${rates_reference[@]}")
median_cli=$(median "${rates_cli[@]}")
percent=$(( median_cli * 100 / median_reference ))
echo "datagram: $(( (${#datagram} + 1) / 3 )) bytes, $count sends per run, load average $(cut -d' ' -f1 /proc/loadavg)"
echo "best:   sendto loop $(best "${rates_reference[@]}")/s, tidemark-cli $(best "${rates_cli[@]}")/s"
echo "median: sendto loop $median_reference/s, tidemark-cli $median_cli/s ($percent% of the loop)"
(( percent >= 80 ))
