#!/usr/bin/env bash
# Unpacks a syslog collector for the tests into a private folder, without
# installing its package: installing rsyslog or syslog-ng would enable and
# start a system service, and on a machine with the other one it would remove
# the machine's logger. Only the package's missing shared libraries are
# installed (libraries bring no service).
#   private-collector.sh rsyslog      rsyslogd and its modules
#   private-collector.sh syslog-ng    syslog-ng (package syslog-ng-core)
# The copy goes to $TIDEMARK_COLLECTOR_CACHE/<name>/root, by default
# ~/.cache/tidemark/collectors/<name>/root, where the collector test finds it.
set -euo pipefail

name=${1:-}
case "$name" in
  rsyslog) package=rsyslog ;;
  syslog-ng) package=syslog-ng-core ;;
  *) echo "usage: $0 rsyslog|syslog-ng" >&2; exit 2 ;;
esac

cache=${TIDEMARK_COLLECTOR_CACHE:-$HOME/.cache/tidemark/collectors}
target=$cache/$name
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
apt_wait=(-o DPkg::Lock::Timeout=300)

# The package's library dependencies, first alternative of each.
library_dependencies() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/:any//' -e 's/[[:space:]]//g' |
    grep -E '^(lib|zlib)' || true
}

install_missing_libraries() {
  local missing=() dependency
  for dependency in $(library_dependencies "$1"); do
    if ! dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$dependency")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing the libraries of the private $name: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y --no-install-recommends "${missing[@]}"
  fi
}

if [[ -f $target/package.deb && -f $target/.unpacked ]]; then
  install_missing_libraries "$target/package.deb" # a copy from an earlier run: its libraries may have gone
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update
(cd "$work" && apt-get download "$package")
deb=$(ls "$work"/"${package}"_*.deb)

rm -rf "$target.new"
mkdir -p "$target.new"
dpkg-deb -x "$deb" "$target.new/root"
cp "$deb" "$target.new/package.deb"
install_missing_libraries "$deb"
touch "$target.new/.unpacked"
rm -rf "$target"
mv "$target.new" "$target"
echo "Unpacked $package into $target/root"
