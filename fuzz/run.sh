#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, libFuzzer, ASan + UBSan)
# and runs each for a bounded time.
#
#   fuzz/run.sh [seconds [target...]]   each target runs this long (default 60);
#                                      all targets unless some are named
#
# Targets:
#   syslog_decode_fuzzer   decoding of arbitrary datagram bytes
#   int_convert_fuzzer     the text-to-integer conversion
#   rfc5424_decode_fuzzer  decoding of arbitrary bytes as an RFC 5424 message
#                          (decode -> encode -> decode), and format detection
#   frame_reader_fuzzer    splitting received stream bytes into messages
#
# The binaries are built in build/fuzz/fuzz/; fuzz/out/ keeps the growing
# corpora (seeded from fuzz/seeds/) and any crashing inputs. A new target is
# declared in fuzz/CMakeLists.txt and gets a `run` line below.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz

seconds=${1:-60}
shift || true
selected=("$@")

cmake --preset fuzz
cmake --build --preset fuzz
bin=build/fuzz/fuzz
out=fuzz/out
mkdir -p "$out/corpus/decode" "$out/corpus/intconvert" "$out/corpus/rfc5424" "$out/corpus/framereader" "$out/artifacts"

run() { # name corpus seeds
  if ((${#selected[@]})) && [[ " ${selected[*]} " != *" $1 "* ]]; then
    return 0
  fi
  echo "== $1: $seconds s"
  nice -n 10 "$bin/$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=2048 \
    -artifact_prefix="$out/artifacts/$1-" -print_final_stats=1 "$2" "$3"
}
run syslog_decode_fuzzer "$out/corpus/decode" fuzz/seeds/decode
run int_convert_fuzzer "$out/corpus/intconvert" fuzz/seeds/intconvert
run rfc5424_decode_fuzzer "$out/corpus/rfc5424" fuzz/seeds/rfc5424
run frame_reader_fuzzer "$out/corpus/framereader" fuzz/seeds/framereader
