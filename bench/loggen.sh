# syslog-ng's load generator for the comparison scripts, sourced by them:
#   source bench/loggen.sh; find_loggen BUILD_DIR; "${loggen_command[@]}" ...
# loggen is taken from PATH or, when missing, from Debian's syslog-ng-core
# package unpacked into BUILD_DIR/loggen (the package is not installed:
# installing it would replace the system's syslog daemon); library packages
# it needs and the system lacks are installed.

loggen_command=()

with_dpkg_lock() {
  # apt and dpkg are shared with other work on this machine: wait for the lock.
  for _ in $(seq 60); do
    if "$@"; then return 0; fi
    sleep 5
  done
  return 1
}

find_loggen() {
  local build=$1
  if command -v loggen > /dev/null; then
    loggen_command=(loggen)
    return
  fi
  local dir=$build/loggen
  if [[ ! -x $dir/root/usr/bin/loggen ]]; then
    mkdir -p "$dir"
    (cd "$dir" && rm -f syslog-ng-core_*.deb && timeout 300 apt-get download syslog-ng-core > /dev/null)
    dpkg-deb -x "$dir"/syslog-ng-core_*.deb "$dir/root"
    # Only libraries the unpacked program needs and the system lacks.
    local missing=() dependency
    for dependency in $(dpkg-deb -f "$dir"/syslog-ng-core_*.deb Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g'); do
      [[ $dependency == lib* ]] || continue
      dpkg-query -W -f='${Status}' "$dependency" 2> /dev/null | grep -q 'install ok installed' || missing+=("$dependency")
    done
    if (( ${#missing[@]} > 0 )); then
      echo "installing libraries loggen needs: ${missing[*]}"
      with_dpkg_lock apt-get install -y --no-install-recommends "${missing[@]}" > /dev/null
    fi
  fi
  local root
  root=$(cd "$dir/root" && pwd)
  loggen_command=(env "SYSLOGNG_PREFIX=$root/usr" "LD_LIBRARY_PATH=$root/usr/lib/syslog-ng" "$root/usr/bin/loggen")
}
