#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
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
# Everything is built and kept in fuzz/out/: the binaries, the growing
# corpora (seeded from fuzz/seeds/) and any crashing inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz

seconds=${1:-60}
shift || true
selected=("$@")
out=fuzz/out
mkdir -p "$out/obj" "$out/moc" "$out/corpus/decode" "$out/corpus/intconvert" "$out/corpus/rfc5424" "$out/corpus/framereader" "$out/artifacts"

cxx=${CXX_FUZZ:-clang++}
moc=$(pkg-config --variable=libexecdir Qt6Core)/moc
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Core)"
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fPIC -I. "${qt_cflags[@]}")
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=all)

compile() { # source object [extra flags...]
  local source=$1 object=$2
  shift 2
  if [[ ! -f $object || $source -nt $object ]]; then
    "$cxx" "${flags[@]}" "${sanitize[@]}" "$@" -c "$source" -o "$object"
  fi
}

# The meta-object code of the classes the targets use.
"$moc" -I. base/Component.h -o "$out/moc/moc_Component.cpp"
"$moc" -I. syslog/IdSysLogMessage.h -o "$out/moc/moc_IdSysLogMessage.cpp"

object_of() { echo "$out/obj/$(basename "${1%.cpp}").o"; }
rfc5424_sources=(syslog/Rfc5424Text.cpp syslog/Rfc5424Timestamp.cpp syslog/StructuredData.cpp
                 syslog/Rfc5424Message.cpp syslog/ReceivedMessage.cpp)
for source in net/FrameReader.cpp base/Exceptions.cpp base/IntConvert.cpp base/DateTime.cpp base/Clock.cpp base/Component.cpp \
              syslog/IdSysLogMessage.cpp "${rfc5424_sources[@]}" \
              "$out/moc/moc_Component.cpp" "$out/moc/moc_IdSysLogMessage.cpp"; do
  compile "$source" "$(object_of "$source")" -fsanitize=fuzzer-no-link
done

build_target() { # name source objects...
  local name=$1 source=$2
  shift 2
  "$cxx" "${flags[@]}" "${sanitize[@]}" -fsanitize=fuzzer "$source" "$@" "${qt_libs[@]}" -o "$out/$name"
}
# The decoder links without the socket stack: its target supplies the host name.
build_target syslog_decode_fuzzer fuzz/SyslogDecodeFuzzer.cpp \
  "$(object_of base/Exceptions.cpp)" "$(object_of base/IntConvert.cpp)" "$(object_of base/DateTime.cpp)" \
  "$(object_of base/Clock.cpp)" "$(object_of base/Component.cpp)" "$(object_of syslog/IdSysLogMessage.cpp)" \
  "$(object_of moc_Component.cpp)" "$(object_of moc_IdSysLogMessage.cpp)"
rfc5424_objects=()
for source in "${rfc5424_sources[@]}"; do rfc5424_objects+=("$(object_of "$source")"); done
build_target rfc5424_decode_fuzzer fuzz/Rfc5424DecodeFuzzer.cpp "${rfc5424_objects[@]}" \
  "$(object_of base/Exceptions.cpp)" "$(object_of base/IntConvert.cpp)" "$(object_of base/DateTime.cpp)" \
  "$(object_of base/Clock.cpp)" "$(object_of base/Component.cpp)" "$(object_of syslog/IdSysLogMessage.cpp)" \
  "$(object_of moc_Component.cpp)" "$(object_of moc_IdSysLogMessage.cpp)"
build_target int_convert_fuzzer fuzz/IntConvertFuzzer.cpp \
  "$(object_of base/Exceptions.cpp)" "$(object_of base/IntConvert.cpp)"
build_target frame_reader_fuzzer fuzz/FrameReaderFuzzer.cpp \
  "$(object_of net/FrameReader.cpp)" "$(object_of base/Exceptions.cpp)"

run() { # name corpus seeds
  if ((${#selected[@]})) && [[ " ${selected[*]} " != *" $1 "* ]]; then
    return 0
  fi
  echo "== $1: $seconds s"
  nice -n 10 "$out/$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=2048 \
    -artifact_prefix="$out/artifacts/$1-" -print_final_stats=1 "$2" "$3"
}
run syslog_decode_fuzzer "$out/corpus/decode" fuzz/seeds/decode
run int_convert_fuzzer "$out/corpus/intconvert" fuzz/seeds/intconvert
run rfc5424_decode_fuzzer "$out/corpus/rfc5424" fuzz/seeds/rfc5424
run frame_reader_fuzzer "$out/corpus/framereader" fuzz/seeds/framereader
