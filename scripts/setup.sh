#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, run and test, when any is missing.
# Sourced by run.sh and test.sh.

VELMORA_PACKAGES=(
    cmake g++ clang pkg-config ccache ninja-build python3
    qt6-base-dev qt6-base-private-dev libgl-dev
    libjpeg-dev libtiff-dev libtiff-tools libpng-dev zlib1g-dev
    libcairo2-dev libpango1.0-dev libglib2.0-dev liblqr-1-0-dev libraw-dev
    libsane-dev libsane1 xdg-utils
    libgtest-dev libbenchmark-dev libclang-rt-14-dev
    xvfb xauth imagemagick
    openbox xdotool x11-utils
    qpdf poppler-utils
    fontconfig fonts-dejavu-core
    shared-mime-info
)

velmora_install_packages() {
    local missing=()
    local pkg
    for pkg in "${VELMORA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

velmora_jobs() {
    nproc 2>/dev/null || echo 2
}
