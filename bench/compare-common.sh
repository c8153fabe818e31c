# shellcheck shell=bash disable=SC2034,SC2154
# (The variables set here are the sourcing script's, and so is $cli.)
# What the measuring scripts in bench/ share, sourced by them from the
# repository's top folder:
#   note TEXT / fail TEXT      a result line / a missed target ("MISSED: TEXT",
#                              and $missed becomes 1 for the exit status)
#   median RATE... / ratio A B the middle of the rates / A / B to two places
#   wait_for_line FILE SCRIPT  the first line of `sed -n SCRIPT FILE`, once
#                              there is one (waits at most 5 s)
#   start_counter OUT COMMAND...  runs a counting receiver in the background
#                              (output into OUT), sets counter_pid and the port
#                              it prints first; the EXIT trap stops it
#   run_timed TIME ERR COMMAND...  runs a sender (standard error into ERR) and
#                              writes its wall, user and system seconds to TIME
#   rates N TIME               N per second of that wall clock and per CPU second
#   message_for_size TEXT SIZE OPTION...  TEXT padded with x so that
#                              "$cli" encode OPTION... makes SIZE bytes of it
#   find_loggen                sets loggen_command: syslog-ng's load generator
#                              from PATH, else the private copy that
#                              scripts/private-collector.sh unpacks (the package
#                              is not installed: that would replace the
#                              system's syslog daemon)

missed=0
note() { echo "$*"; }
fail() { echo "MISSED: $*"; missed=1; }

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

wait_for_line() {
  local line=
  for _ in $(seq 100); do
    line=$(sed -n "$2" "$1" 2> /dev/null | head -n1 || true)
    [[ -n $line ]] && break
    sleep 0.05
  done
  echo "$line"
}

counter_pid=
stop_counter() { [[ -n $counter_pid ]] && { kill "$counter_pid" 2> /dev/null || true; wait "$counter_pid" 2> /dev/null || true; }; counter_pid=; }
trap stop_counter EXIT

start_counter() {
  local out=$1
  shift
  rm -f "$out"
  "$@" > "$out" &
  counter_pid=$!
  port=$(wait_for_line "$out" 1p)
}

run_timed() {
  local time_file=$1 err_file=$2
  shift 2
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" > /dev/null 2> "$err_file"; } 2> "$time_file"
}

rates() {
  local wall user system
  read -r wall user system < "$2"
  awk -v n="$1" -v w="$wall" -v u="$user" -v s="$system" \
    'BEGIN { c = u + s; printf "%d %d\n", n / w, (c > 0 ? n / c : 0) }'
}

message_for_size() {
  local text=$1 size=$2
  shift 2
  local prefix_length
  prefix_length=$("$cli" encode "$@" "" | head -c -1 | wc -c)
  printf '%s%s\n' "$text" "$(printf '%*s' $((size - prefix_length - ${#text})) '' | tr ' ' 'x')"
}

loggen_command=()
find_loggen() {
  if command -v loggen > /dev/null; then
    loggen_command=(loggen)
    return
  fi
  bash scripts/private-collector.sh syslog-ng >&2
  local root=${TIDEMARK_COLLECTOR_CACHE:-$HOME/.cache/tidemark/collectors}/syslog-ng/root
  loggen_command=(env "SYSLOGNG_PREFIX=$root/usr" "LD_LIBRARY_PATH=$root/usr/lib/syslog-ng" "$root/usr/bin/loggen")
}
