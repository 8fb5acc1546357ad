#!/usr/bin/env bash
# Installs the Debian packages the project builds with, only those that are missing. Packages named
# as arguments are installed too (./test adds xvfb when the window test runs).
set -euo pipefail
packages=(g++ cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsquish-dev libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev fonts-dejavu-core
          libsdl2-dev lld "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
