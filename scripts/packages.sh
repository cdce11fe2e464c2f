# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts: installs the Debian packages named in its arguments
# that are not installed yet, through sudo unless already root.
install_missing_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The packages every build needs, and those of a build preset.
packages_for_preset() {
    echo cmake make g++ qt6-base-dev
    # The catalogues: lupdate and lrelease with their CMake package, and Qt's own
    # catalogues, which the language tests read.
    echo qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # The renderer's four-lane pixel loops are SSE2; elsewhere SIMDe provides them.
    [ "$(dpkg --print-architecture)" = amd64 ] || echo libsimde-dev
    # the desktop program and its window tests
    echo libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev xvfb xdotool xcompmgr x11-utils adwaita-icon-theme xsettingsd
    # a session bus of their own for the one-bin-per-session tests (dbus-daemon), and a tray
    echo dbus trayer
    # The window managers and compositors the desktop program is tested under, and the
    # tools that switch workspaces and raise windows there.
    echo openbox xfwm4 fluxbox icewm kwin-x11 picom mutter xwayland wmctrl
    # The trash tests check interoperation with the tools users have, and mount ext4
    # images for real volumes.
    echo libglib2.0-bin trash-cli e2fsprogs mount
    [ "$1" = sanitize ] && echo clang libclang-rt-14-dev
    return 0
}

# What scripts/draw-pictures needs beyond a build: ImageMagick lays the frames out.
packages_for_pictures() {
    echo imagemagick
}

# What scripts/package needs beyond a build: the Debian tools that make and check the
# packages, and the validators of the desktop files.
packages_for_packaging() {
    echo dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin
}
