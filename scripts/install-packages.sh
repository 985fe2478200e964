#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset renders need; with --run, only
# those that building and running the programs needs; with --package, those and what making
# their Debian package needs.
# Packages already present are skipped, so a prepared machine does no apt work at all.
set -euo pipefail

# What building and running the programs needs (make run asks for this alone: --run).
packages=(
  build-essential cmake pkg-config scdoc
  libsdl2-dev libasound2-dev libx11-dev libxext-dev libadplug-dev libbinio-dev libpng-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
if [ "${1:-}" = "--package" ]; then
  packages+=(file dpkg-dev)
elif [ "${1:-}" != "--run" ]; then
  # The tests, benchmarks, pictures and package; the DOS and web builds with their emulator and browser.
  packages+=(
    g++-multilib clang clang-format clang-tidy dosbox
    libxdamage-dev liblzma-dev libgtest-dev libgmock-dev libbenchmark-dev ffmpeg
    xvfb xdotool openbox x11-xserver-utils x11-utils imagemagick sox
    file dpkg-dev lintian zip unzip xscreensaver xdg-user-dirs gpg gpg-agent
    emscripten nodejs chromium
  )
  # npm comes with nodejs where that is not Debian's own package (whose npm is a package of its own).
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The web build takes the OPL2 emulator's source from Debian's archive, which it tells by the
# signed Release files apt keeps; a machine whose package lists were removed needs them again.
lists_missing=0
if [ "${1:-}" != "--run" ] && [ "${1:-}" != "--package" ]; then
  eval "$(apt-config shell lists Dir::State::lists/d)"
  compgen -G "${lists}*InRelease" >/dev/null || lists_missing=1
fi
[ ${#missing[@]} -eq 0 ] && [ $lists_missing -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-packages: missing packages (${missing[*]:-none}) or package lists; run this script as root or install sudo" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
[ ${#missing[@]} -eq 0 ] || echo "install-packages: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
