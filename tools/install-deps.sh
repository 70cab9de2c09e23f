#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and play.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang
  libsdl2-dev liblua5.1-0-dev zlib1g-dev libogg-dev libvorbis-dev
  libpng-dev libjpeg-dev libboost-dev libcurl4-openssl-dev
  libgl-dev libgl1-mesa-dri libglu1-mesa-dev libfreetype-dev libexpat1-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdg-user-dirs ca-certificates
  python3 python3-pil python3-cairo fonts-noto-color-emoji fonts-dejavu-core fonts-linuxlibertine vorbis-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Installing packages needs root or sudo: ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
