#!/usr/bin/env bash
# Unpacks a syslog collector for the tests into a private folder, without
# installing its package: installing rsyslog or syslog-ng would enable and
# start a system service, and on a machine with the other one it would remove
# the machine's logger. Only the package's missing shared libraries are
# installed (libraries bring no service).
#   private-collector.sh rsyslog      rsyslogd and its modules, with the TLS
#                                     driver of the same version (rsyslog-openssl)
#   private-collector.sh rsyslog-tls  the TLS driver alone, of the version of this
#                                     machine's rsyslog package, for its rsyslogd
#   private-collector.sh syslog-ng    syslog-ng (package syslog-ng-core)
# The copy goes to $TIDEMARK_COLLECTOR_CACHE/<name>/root, by default
# ~/.cache/tidemark/collectors/<name>/root, where the collector test finds it
# (for the machine's rsyslogd it puts the TLS driver beside the machine's
# modules in a module folder of its own).
set -euo pipefail

name=${1:-}
tls_driver=rsyslog-openssl
case "$name" in
  rsyslog) package=rsyslog ;;
  rsyslog-tls)
    package=$tls_driver
    version=$(dpkg-query -W -f='${Version}' rsyslog 2>/dev/null || true)
    if [[ -z $version ]]; then
      echo "rsyslog-tls: this machine's rsyslogd is not from the rsyslog package; no driver version to match" >&2
      exit 1
    fi
    package=$tls_driver=$version ;;
  syslog-ng) package=syslog-ng-core ;;
  *) echo "usage: $0 rsyslog|rsyslog-tls|syslog-ng" >&2; exit 2 ;;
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

# rsyslog's TLS driver, of the same version as the unpacked rsyslog, into
# the same root: its module lands beside the others.
add_tls_driver() { # root package.deb
  if compgen -G "$1/usr/lib/*/rsyslog/lmnsd_ossl.so" > /dev/null; then
    return
  fi
  local version driver_work
  version=$(dpkg-deb -f "$2" Version)
  driver_work=$(mktemp -d)
  chmod 755 "$driver_work"
  (cd "$driver_work" && apt-get download "$tls_driver=$version")
  dpkg-deb -x "$driver_work"/${tls_driver}_*.deb "$1"
  install_missing_libraries "$(ls "$driver_work"/${tls_driver}_*.deb)"
  rm -rf "$driver_work"
  echo "Unpacked $tls_driver $version into $1"
}

if [[ $name == rsyslog-tls && -f $target/package.deb && $(dpkg-deb -f "$target/package.deb" Version) != "$version" ]]; then
  rm -rf "$target" # the machine's rsyslog changed version: its driver must too
fi
if [[ -f $target/package.deb && -f $target/.unpacked ]]; then
  install_missing_libraries "$target/package.deb" # a copy from an earlier run: its libraries may have gone
  if [[ $name == rsyslog ]]; then
    add_tls_driver "$target/root" "$target/package.deb" # a copy made before the driver was part of it
  fi
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update
(cd "$work" && apt-get download "$package")
deb=$(ls "$work"/"${package%%=*}"_*.deb)

rm -rf "$target.new"
mkdir -p "$target.new"
dpkg-deb -x "$deb" "$target.new/root"
cp "$deb" "$target.new/package.deb"
install_missing_libraries "$deb"
if [[ $name == rsyslog ]]; then
  add_tls_driver "$target.new/root" "$deb"
fi
touch "$target.new/.unpacked"
rm -rf "$target"
mv "$target.new" "$target"
echo "Unpacked ${package%%=*} into $target/root"
