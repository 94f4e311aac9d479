# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs, once.
# shellcheck shell=bash

TC_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools
    libzip-dev libpugixml-dev libqrencode-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libboost-math-dev libfontconfig-dev
    fonts-noto-cjk locales
    qt6-translations-l10n xvfb xauth openbox ccache
)

# Builds go through the compiler cache when there is one, shared by every checkout on the machine: paths
# below the work tree are hashed relative to it, and not the folder the compiler runs in.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
tc_launcher() {
    if command -v ccache >/dev/null; then
        echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    fi
}

tc_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tc_install_packages() {
    local missing=()
    local p
    for p in "${TC_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        # A fresh machine has stale package lists.
        tc_as_root apt-get update -qq
        tc_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# A decimal-comma locale, so the tests can show that the numbers do not depend on it.
tc_comma_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        if [ -f /etc/locale.gen ]; then
            tc_as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
            grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | tc_as_root tee -a /etc/locale.gen >/dev/null
            tc_as_root locale-gen >/dev/null || true
        fi
    fi
}
