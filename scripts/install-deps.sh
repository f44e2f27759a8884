#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and testing need.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  libsdl2-dev libimgui-dev libgtk-3-dev libgl-dev libgl1-mesa-dri libx11-dev
  libspdlog-dev libfmt-dev libpng-dev zlib1g-dev libglm-dev liblz4-dev libdeflate-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick xclip
  help2man dpkg-dev file desktop-file-utils
  tesseract-ocr tesseract-ocr-eng
  libjs-leaflet chromium
  clang libclang-rt-14-dev
)
# --fuzz: only what the libFuzzer build needs (scripts/fuzz.sh). CI compiles the fuzz
# programs, so that they cannot stop building unnoticed, but runs no fuzzing.
if [ "${1:-}" = "--fuzz" ]; then
  packages=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
