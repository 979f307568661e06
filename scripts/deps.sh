#!/usr/bin/env bash
# Installs the Debian packages ORVE needs to build and test, only those that
# are missing, without asking anything. A second run installs nothing. With
# package names as arguments, installs those instead (make test-slurm).
set -eu

packages=(
  g++ clang cmake ninja-build make
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins fonts-dejavu-core
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libxml2-utils
  googletest libgtest-dev
  xvfb xauth xdotool x11-apps
  libclang-rt-14-dev locales
  libbenchmark-dev libfann-dev
  libcli11-dev nlohmann-json3-dev groff-base
  dpkg-dev desktop-file-utils clang-format
  gettext qt6-translations-l10n po4a
  qt6-svg-dev libxml2-utils poppler-utils
)

if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo -n)
else
  echo "deps: missing ${missing[*]}, and neither root nor sudo is available" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
