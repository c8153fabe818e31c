#!/usr/bin/env bash
# tidemark-cli over TCP and TLS, side by side with syslog-ng's loggen, on
# loopback.
#
#   bash bench/stream-compare.sh [build-dir] [count] [rounds]
#
# Each side sends COUNT messages of the same size (150 bytes) over one
# connection to stream-load-counter, which counts every message that arrives
# in either framing: tidemark-cli send --transport tcp (RFC 3164,
# octet-counting) against loggen --stream (its default format, LF-framed),
# and --transport tls against loggen --use-ssl. For information also RFC
# 5424 over TCP against loggen --syslog-proto (octet-counted RFC 5424). A
# side is measured by the messages that arrived per second of wall clock
# from its process start to its exit, and per second of the CPU time it used;
# the sides alternate within each round and the medians of the rounds are
# compared. Targets: tidemark-cli over TCP and over TLS at least loggen's
# rate. Then the RFC 5424 encoding benchmark (goal: at most twice the cost of
# RFC 3164).
#
# Builds nothing: build the bench preset first (cmake --preset bench &&
# cmake --build --preset bench). loggen comes from PATH, or from the private
# copy of syslog-ng that scripts/private-collector.sh unpacks. The TLS
# certificates are made with openssl in the build folder for the run.
# Exits 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
count=${2:-200000}
rounds=${3:-5}
cli=$build/cli/tidemark-cli
counter=$build/bench/stream-load-counter
encoding_bench=$build/bench/rfc5424_bench
size=150

source bench/compare-common.sh

# ---- certificates -------------------------------------------------------------------
certs=$build/stream-compare-certs
rm -rf "$certs"
mkdir -p "$certs"
(
  cd "$certs"
  newkey="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
  openssl req -x509 $newkey -keyout ca.key -out ca.pem -subj "/CN=Tidemark Bench CA" -days 2 \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2> /dev/null
  openssl req -new $newkey -keyout server.key -out server.csr -subj /CN=localhost 2> /dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.pem 2> /dev/null
)

# ---- one measured run -----------------------------------------------------------------
# measure tcp|tls COMMAND...: runs the sender (PORT replaced) and prints the
# two rates of the messages that arrived: per second of the sender's wall
# clock, and per second of its CPU time (user + system).
measure() {
  # A TLS counter takes the server's certificate and key.
  local tls_files=()
  [[ $1 == tls ]] && tls_files=("$certs/server.pem" "$certs/server.key")
  shift
  start_counter "$build/stream-counter.out" "$counter" 120 "${tls_files[@]}" 2> "$build/stream-counter.err"
  local command=("${@//PORT/$port}")
  run_timed "$build/stream-time.out" "$build/stream-sender.err" "${command[@]}"
  # The counter ends half a second after the last message; one that got
  # none (a sender that failed) is told to end after a while.
  for _ in $(seq 100); do
    kill -0 "$counter_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -TERM "$counter_pid" 2> /dev/null || true
  wait "$counter_pid" || true
  counter_pid=
  local received
  received=$(sed -n 's/^received \([0-9]*\),.*/\1/p' "$build/stream-counter.out")
  if (( received != count )); then
    echo "  (only $received of $count arrived: $(head -c 300 "$build/stream-sender.err" "$build/stream-counter.err" | tr '\n' ' '))" >&2
  fi
  rates "$received" "$build/stream-time.out"
}

# ---- the sides ----------------------------------------------------------------------------
find_loggen
# Texts that make tidemark-cli's RFC 3164 and RFC 5424 messages 150 bytes long, as loggen's are.
message=$(message_for_size 'stream test ' "$size" --facility local7 --severity info)
message5424=$(message_for_size 'stream test ' "$size" --format rfc5424 --facility local7 --severity info --app-name tidemark)
loggen_common=(--size "$size" --rate 100000000 --interval 600 --number "$count" --quiet)

sides=(cli-tcp loggen-tcp cli-tls loggen-tls cli-5424 loggen-5424)
run_side() {
  case $1 in
    cli-tcp) measure tcp "$cli" send --transport tcp --port PORT --count "$count" --facility local7 --severity info "$message" ;;
    loggen-tcp) measure tcp "${loggen_command[@]}" --inet --stream "${loggen_common[@]}" 127.0.0.1 PORT ;;
    cli-tls) measure tls "$cli" send --transport tls --ca-file "$certs/ca.pem" --port PORT --count "$count" \
               --facility local7 --severity info "$message" ;;
    # The TLS plugin is loggen's transport of its own (TCP underneath): no --inet --stream.
    loggen-tls) measure tls "${loggen_command[@]}" --use-ssl "${loggen_common[@]}" 127.0.0.1 PORT ;;
    cli-5424) measure tcp "$cli" send --transport tcp --format rfc5424 --app-name tidemark --port PORT --count "$count" \
                --facility local7 --severity info "$message5424" ;;
    loggen-5424) measure tcp "${loggen_command[@]}" --inet --stream "${loggen_common[@]}" --syslog-proto 127.0.0.1 PORT ;;
  esac
}

note "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
note "$count messages of $size bytes per run, $rounds rounds; tidemark-cli: $cli; loggen: ${loggen_command[*]: -1}"
declare -A wall_rates cpu_rates
for round in $(seq "$rounds"); do
  order=("${sides[@]}")
  if (( round % 2 == 0 )); then
    order=(loggen-tcp cli-tcp loggen-tls cli-tls loggen-5424 cli-5424)
  fi
  line="round $round:"
  for side in "${order[@]}"; do
    read -r rate cpu < <(run_side "$side")
    wall_rates[$side]+="$rate "
    cpu_rates[$side]+="$cpu "
    line+=" $side $rate/s"
  done
  note "$line"
done

declare -A medians cpu_medians
for side in "${sides[@]}"; do
  # shellcheck disable=SC2086
  medians[$side]=$(median ${wall_rates[$side]})
  # shellcheck disable=SC2086
  cpu_medians[$side]=$(median ${cpu_rates[$side]})
done
for pair in tcp tls 5424; do
  a=${medians[cli-$pair]} b=${medians[loggen-$pair]}
  note "median $pair: tidemark-cli $a/s, loggen $b/s, ratio $(ratio "$a" "$b");" \
       "per CPU second: tidemark-cli ${cpu_medians[cli-$pair]}/s, loggen ${cpu_medians[loggen-$pair]}/s"
done
awk -v a="${medians[cli-tcp]}" -v b="${medians[loggen-tcp]}" 'BEGIN { exit !(a >= b) }' || fail "TCP below loggen --stream"
awk -v a="${medians[cli-tls]}" -v b="${medians[loggen-tls]}" 'BEGIN { exit !(a >= b) }' || fail "TLS below loggen --use-ssl"

# ---- encoding ---------------------------------------------------------------------------------
if [[ -x $encoding_bench ]]; then
  note "RFC 5424 against RFC 3164 encoding ($encoding_bench):"
  "$encoding_bench" --benchmark_min_time=0.5 2> /dev/null | grep 'x RFC 3164' || true
fi
note "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$missed"
