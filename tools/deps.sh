#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Belvor need,
# when any is missing. Works as root or through sudo.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
    # Qt's Wayland platform, for a session with no X display
    qt6-wayland
    libmpg123-dev libpulse-dev libfontconfig-dev libxcb1-dev fonts-noto-cjk fonts-liberation2
    # Qt's own words (dialog buttons, the file dialog) in simplified Chinese
    qt6-translations-l10n
    # test tools: encoders, an independent decoder, a sound server, an X server
    lame twolame ffmpeg mpg123 sox pulseaudio pulseaudio-utils xvfb xauth xdotool x11-utils
    # the MIME type of MP3 files, and GIO's view of the default MP3 program
    shared-mime-info libglib2.0-bin
    # checkers of the installed tree, and the Debian package's tools
    desktop-file-utils appstream dpkg-dev file lintian
    # the layout and lint checks that CI runs
    clang-format clang-tidy
    dbus # dbus-daemon: the media-controls tests' own session bus
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
