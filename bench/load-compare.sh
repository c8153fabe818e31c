#!/usr/bin/env bash
# tidemark-cli as a load tool, side by side with the usual ones, on loopback.
#
#   bash bench/load-compare.sh [build-dir] [count] [rounds]
#
# Send: tidemark-cli send --count N --interval 0, a plain sendto loop of the
# same datagram (cli-sendto-reference) and syslog-ng's loggen --dgram of the
# same size. Each is measured by the datagrams that reach the receiving
# socket (read by cli-load-counter, or dropped there by the kernel) per
# second of wall clock from the sender's process start to its exit. The sides
# alternate within each round; the medians of the rounds are compared.
#
# Listen: tidemark-cli listen --quiet --seq receives N messages that
# tidemark-cli send --seq sends at --rate 20000 and at --rate 200000, and its
# counts must add up: received + missing = sent, missing = dropped by the
# system.
#
# Pacing: 4,000 messages at --rate 2000 take 2.0 s +- 5 % from process start
# to exit, and no 100 ms window at the receiver holds more than 115 % of its
# share (200).
#
# Memory: the resident size of send and of listen early in and at the end of
# a run of MEMORY_COUNT messages (default 10,000,000; 0 skips it).
#
# Builds nothing: build the bench preset first (cmake --preset bench &&
# cmake --build --preset bench), or name another release build folder that
# has tidemark-cli, cli-sendto-reference and cli-load-counter. loggen comes
# from PATH, or from the private copy of syslog-ng that
# scripts/private-collector.sh unpacks (bench/compare-common.sh).
# Exits 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
count=${2:-200000}
rounds=${3:-5}
memory_count=${MEMORY_COUNT:-10000000}
cli=$build/cli/tidemark-cli
reference=$build/bench/cli-sendto-reference
counter=$build/bench/cli-load-counter
# loggen sends nothing shorter than 127 bytes: every side sends 150.
size=150

source bench/compare-common.sh

# ---- one measured run -------------------------------------------------------------
# Runs the sender command (with PORT in it replaced) and prints two rates of
# the datagrams that reached the counter's socket: per second of the
# sender's wall clock (the target's measure), and per second of the CPU time
# it used (user + system; less sensitive to other load on the machine).
measure() {
  start_counter "$build/load-counter.out" "$counter" 120
  local command=("${@//PORT/$port}")
  run_timed "$build/load-time.out" /dev/null "${command[@]}"
  wait "$counter_pid"
  counter_pid=
  local received dropped
  read -r received dropped < <(sed -n 's/received \([0-9]*\), dropped \([0-9]*\),.*/\1 \2/p' "$build/load-counter.out")
  if (( received + dropped != count )); then
    echo "  (only $((received + dropped)) of $count reached the socket)" >&2
  fi
  rates $((received + dropped)) "$build/load-time.out"
}

# ---- send -------------------------------------------------------------------------
find_loggen
message=$(message_for_size 'load test ' "$size" --facility local7 --severity info)
datagram=$("$cli" encode --hex --facility local7 --severity info "$message")
datagram_length=$(( (${#datagram} + 1) / 3 ))

note "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
note "send: $count datagrams of $datagram_length bytes (loggen: --size $size), $rounds rounds"
rates_cli=() rates_reference=() rates_loggen=()
cpu_cli=() cpu_reference=() cpu_loggen=()
for round in $(seq "$rounds"); do
  sides=(cli reference loggen)
  (( round % 2 == 0 )) && sides=(loggen reference cli)
  line="round $round:"
  for side in "${sides[@]}"; do
    case $side in
      cli) read -r rate cpu < <(measure "$cli" send --port PORT --count "$count" --interval 0 --facility local7 \
                                 --severity info "$message")
           rates_cli+=("$rate"); cpu_cli+=("$cpu"); line+=" tidemark-cli $rate/s" ;;
      reference) read -r rate cpu < <(measure "$reference" send PORT "$count" "$datagram")
           rates_reference+=("$rate"); cpu_reference+=("$cpu"); line+=" sendto loop $rate/s" ;;
      loggen) read -r rate cpu < <(measure "${loggen_command[@]}" --inet --dgram --size "$size" --rate 10000000 \
                                     --interval 600 --number "$count" --quiet 127.0.0.1 PORT)
           rates_loggen+=("$rate"); cpu_loggen+=("$cpu"); line+=" loggen $rate/s" ;;
    esac
  done
  note "$line"
done
median_cli=$(median "${rates_cli[@]}")
median_reference=$(median "${rates_reference[@]}")
median_loggen=$(median "${rates_loggen[@]}")
note "median: tidemark-cli $median_cli/s, sendto loop $median_reference/s, loggen --dgram $median_loggen/s"
note "ratio:  tidemark-cli / sendto loop $(ratio "$median_cli" "$median_reference"), tidemark-cli / loggen $(ratio "$median_cli" "$median_loggen")"
cpu_median_cli=$(median "${cpu_cli[@]}")
cpu_median_reference=$(median "${cpu_reference[@]}")
cpu_median_loggen=$(median "${cpu_loggen[@]}")
note "per CPU second (median): tidemark-cli $cpu_median_cli/s, sendto loop $cpu_median_reference/s, loggen $cpu_median_loggen/s;" \
     "ratios $(ratio "$cpu_median_cli" "$cpu_median_reference") and $(ratio "$cpu_median_cli" "$cpu_median_loggen")"
awk -v a="$median_cli" -v b="$median_reference" 'BEGIN { exit !(a >= 2 * b) }' || fail "tidemark-cli below 2x the sendto loop"
awk -v a="$median_cli" -v b="$median_loggen" 'BEGIN { exit !(a >= 2 * b) }' || fail "tidemark-cli below 2x loggen"

# ---- pacing -----------------------------------------------------------------------
start_counter "$build/load-counter.out" "$counter" 60 0 100
TIMEFORMAT='%3R'
{ time "$cli" send --port "$port" --count 4000 --rate 2000 --hostname H "pacing test" > /dev/null; } 2> "$build/load-time.out"
unset TIMEFORMAT
wait "$counter_pid"
counter_pid=
pacing_wall=$(cat "$build/load-time.out")
# The last window is partial (it ends with the last message): the full ones count.
windows=$(sed -n 's/^windows 100: //p' "$build/load-counter.out")
fullest=$(tr ' ' '\n' <<< "$windows" | sed '$d' | sort -n | tail -n1)
note "pacing: 4000 at --rate 2000 took $pacing_wall s; per 100 ms: $windows"
awk -v w="$pacing_wall" 'BEGIN { exit !(w >= 1.9 && w <= 2.1) }' || fail "--rate 2000 run outside 2.0 s +- 5 %"
(( fullest <= 230 )) || fail "a 100 ms window held $fullest messages, more than 115 % of 200"

# ---- listen -----------------------------------------------------------------------
# Runs listen --quiet --seq and a paced send; prints the listener's two lines.
listen_run() {
  local rate=$1 err=$build/load-listen.err
  rm -f "$err"
  "$cli" listen --port 0 --quiet --seq --count "$count" --timeout $(( count / rate + 10 )) 2> "$err" &
  local listener=$!
  local where
  where=$(wait_for_line "$err" 's/^listening on .*:\([0-9]*\)$/\1/p')
  "$cli" send --port "$where" --seq --count "$count" --rate "$rate" --hostname H "listen test" > /dev/null
  wait "$listener"
  grep '^received' "$err"
}
for rate in ${LISTEN_RATES:-20000 200000}; do
  for round in 1 2 3; do
    summary=$(listen_run "$rate")
    read -r received dropped < <(sed -n 's/^received \([0-9]*\), dropped by the system \([0-9]*\)$/\1 \2/p' <<< "$summary")
    missing=$(sed -n 's/.*missing \([0-9]*\),.*/\1/p' <<< "$summary")
    percent=$(awk -v r="$received" -v n="$count" 'BEGIN { printf "%.1f", 100 * r / n }')
    note "listen --quiet at --rate $rate, round $round: received $received ($percent%), dropped by the system $dropped, missing $missing"
    (( received + missing == count && missing == dropped )) || fail "the listener's counts do not add up"
    if (( rate == 20000 )); then
      (( received == count )) || fail "below 100% at --rate 20000"
    else
      awk -v p="$percent" 'BEGIN { exit !(p >= 90) }' || fail "below 90% at --rate 200000"
    fi
  done
done

# ---- memory ---------------------------------------------------------------------
rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status" 2> /dev/null; }
# Prints the resident size of the process early in its run and last seen before its end.
watch_rss() {
  local pid=$1 early= last=
  sleep 0.5
  early=$(rss "$pid")
  while kill -0 "$pid" 2> /dev/null; do
    now=$(rss "$pid")
    [[ -n $now ]] && last=$now
    sleep 0.2
  done
  echo "$early $last"
}
if (( memory_count > 0 )); then
  err=$build/load-memory.err
  rm -f "$err"
  "$cli" listen --port 0 --quiet --seq --count "$memory_count" --timeout 300 2> "$err" &
  listener=$!
  where=$(wait_for_line "$err" 's/^listening on .*:\([0-9]*\)$/\1/p')
  watch_rss "$listener" > "$build/load-memory.listen" &
  watcher=$!
  "$cli" send --port "$where" --seq --count "$memory_count" --rate 1000000 --hostname H "memory test" > /dev/null &
  sender=$!
  read -r send_early send_last < <(watch_rss "$sender")
  wait "$sender"
  kill -INT "$listener" 2> /dev/null || true
  wait "$listener" || true
  wait "$watcher"
  read -r listen_early listen_last < "$build/load-memory.listen"
  note "memory over $memory_count messages: send RSS ${send_early} kB early, ${send_last} kB at the end;" \
       "listen RSS ${listen_early} kB early, ${listen_last} kB at the end"
  note "  listener: $(grep '^received' "$err" | tr '\n' ';')"
fi

note "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$missed"
