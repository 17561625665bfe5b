#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# but only those that are missing, so a prepared machine starts at once.
# With package names as arguments it installs those instead (the Windows
# build's scripts name their own).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev libsdl2-dev libpng-dev liblz4-dev nlohmann-json3-dev libtomlplusplus-dev
  libasound2-dev
  pasmo python3
  libz80ex-dev
  clang libclang-rt-14-dev
  libx11-dev libxtst-dev libxfixes-dev libgl1-mesa-dri
  xvfb xauth xdotool imagemagick x11-utils evilwm
  dpkg-dev file lintian desktop-file-utils appstream man-db
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
