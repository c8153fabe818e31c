#!/usr/bin/env bash
# Installs the Debian packages Tidemark needs that are not yet on the machine.
#   install-deps.sh run    what building and starting the program needs
#   install-deps.sh test   that, plus what the tests and benchmarks need, and a
#                          private copy of rsyslog for the collector test when
#                          the machine has no rsyslogd or syslog-ng
#   install-deps.sh fuzz   that, plus clang with libFuzzer for fuzz/run.sh
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  libjpeg62-turbo-dev
  libssl-dev
  fonts-dejavu-core
)
if [[ "${1:-run}" == test || "${1:-run}" == fuzz ]]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    openssl
    xvfb xauth openbox x11-utils
    desktop-file-utils
    python3
  )
fi
if [[ "${1:-run}" == fuzz ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"
fi

# The collector test uses the machine's rsyslogd or syslog-ng. Neither is
# installed here: that would start a system service, and one removes the
# other. Without either (or when TIDEMARK_COLLECTOR asks for a private copy),
# a private copy is unpacked instead, rsyslog with its TLS driver.
has_program() {
  command -v "$1" >/dev/null 2>&1 || [[ -x /usr/sbin/$1 || -x /sbin/$1 || -x /usr/local/sbin/$1 ]]
}
# The machine's rsyslogd needs its TLS driver for the TLS tests: when the
# machine lacks it, the driver alone is unpacked privately (not installed).
has_rsyslog_tls_driver() {
  compgen -G "/usr/lib/*/rsyslog/lmnsd_ossl.so" > /dev/null || compgen -G "/lib/*/rsyslog/lmnsd_ossl.so" > /dev/null
}
if [[ "${1:-run}" == test ]]; then
  case "${TIDEMARK_COLLECTOR:-}" in
    private-rsyslog | private-syslog-ng)
      bash "$(dirname "$0")/private-collector.sh" "${TIDEMARK_COLLECTOR#private-}" ;;
    "" | rsyslog)
      if has_program rsyslogd; then
        has_rsyslog_tls_driver || bash "$(dirname "$0")/private-collector.sh" rsyslog-tls
      elif ! has_program syslog-ng; then
        bash "$(dirname "$0")/private-collector.sh" rsyslog
      fi ;;
  esac
fi
