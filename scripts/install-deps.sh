#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# A fresh machine often runs its own package updates in its first minutes: rather than fail on the
# package manager's lock, every apt-get call waits for it (up to LOCK_WAIT seconds).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev libgl-dev qt6-translations-l10n
  libxlsxwriter-dev libzip-dev libfreexl-dev libsqlite3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-zenhei
)
lock_wait=${LOCK_WAIT:-900}
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi

# apt-get waits for the dpkg lock by itself (DPkg::Lock::Timeout); the lists lock of `update` it does
# not wait for in every version, so a failed call is tried again while another package run holds a lock.
apt() {
  local deadline=$((SECONDS + lock_wait))
  until DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"; do
    if [ $SECONDS -ge $deadline ] || ! lock_held; then
      return 1
    fi
    echo "another package run holds the lock; waiting" >&2
    sleep 5
  done
}
lock_held() {
  local lock
  for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    [ -e "$lock" ] || continue
    if command -v fuser >/dev/null 2>&1; then
      $sudo fuser "$lock" >/dev/null 2>&1 && return 0
    elif pgrep -x 'apt-get|apt|dpkg|unattended-upgr' >/dev/null 2>&1; then
      return 0
    fi
  done
  return 1
}

apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"
