#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Voxlinga need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  build-essential cmake pkg-config git python3
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libxcb1-dev qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools
  mdbtools mdbtools-dev libssl-dev
  libpulse-dev pulseaudio pulseaudio-utils libsoundtouch-dev
  libsqlite3-dev libzip-dev libsndfile1-dev
  libaubio-dev
  libxxhash-dev libfontconfig-dev
  rime-data-jyut6ping3 unicode-data
  espeak-ng praat sox opus-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils openbox
  fonts-noto-cjk desktop-file-utils
  scdoc file lintian appstream man-db bsdextrautils
  manpages-zh opencc
  nodejs
  clang clang-format libclang-rt-14-dev
  valgrind
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# npm comes with nodejs on some machines and as its own package on others.
command -v npm >/dev/null || apt-get install -y -qq --no-install-recommends npm

# mdb-reader, a JavaScript reader of Access files that the dictionary tests hold our files up
# to, in the folder the build looks in (its VOXLINGA_TEST_TOOLS_DIR). The tests fetch nothing.
tools_dir=${VOXLINGA_TEST_TOOLS_DIR:-/opt/voxlinga-test-tools}
mdb_reader=3.2.0
if ! grep -qs "\"version\": \"$mdb_reader\"" "$tools_dir/node_modules/mdb-reader/package.json"; then
  mkdir -p "$tools_dir"
  npm install --prefix "$tools_dir" --no-audit --no-fund --loglevel=error "mdb-reader@$mdb_reader"
fi
