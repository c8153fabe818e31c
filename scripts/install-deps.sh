#!/usr/bin/env bash
# Installs the Debian packages Tidemark needs that are not yet on the machine.
#   install-deps.sh run    what building and starting the program needs
#   install-deps.sh test   that, plus what the tests and benchmarks need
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
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
