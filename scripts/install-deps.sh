#!/usr/bin/env bash
# Installs the Debian packages Quorvia needs to build, run and test; only what is missing.
# --gui adds a virtual display; --fuzz adds clang and its libFuzzer and sanitizer runtimes, for
# the sanitizer build that also fuzzes.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libqt6svg6 qcoro-qt6-dev libgl-dev
  libsimdjson-dev rapidjson-dev libboost-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-inter fonts-dejavu fonts-noto-color-emoji
)
for option in "$@"; do
  case $option in
  --gui) packages+=(xvfb xauth) ;;
  --fuzz) packages+=(clang-16 libfuzzer-16-dev libclang-rt-16-dev) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
