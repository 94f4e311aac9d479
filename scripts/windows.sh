# Sourced by scripts/build-windows and scripts/test-windows: the MinGW-w64 cross toolchain, Wine, and the
# third-party libraries cross-built from Debian's own sources into a per-machine cache.
# shellcheck shell=bash

source scripts/setup.sh

# Outside the work tree, so every worktree and every later run reuse the libraries (Qt takes a quarter of an hour or more).
if [ -z "${TC_WIN_CACHE:-}" ]; then
    if [ -w /var/cache ]; then TC_WIN_CACHE=/var/cache/tunnelcalc-win; else TC_WIN_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/tunnelcalc-win"; fi
fi
TC_WIN_PREFIX="$TC_WIN_CACHE/prefix"
TC_WIN_QT="$TC_WIN_CACHE/qt"
TC_WIN_TRIPLET=x86_64-w64-mingw32
TC_WIN_TOOLCHAIN="$PWD/cmake/mingw-w64-x86_64.cmake"
# The third-party builds keep a copy of their own, so that a build left unfinished resumes from any checkout.
TC_WIN_DEP_TOOLCHAIN="$TC_WIN_CACHE/toolchain/mingw-w64-x86_64.cmake"
# Third-party builds yield to the other work on the machine.
TC_WIN_NICE=(nice -n 19)
mkdir -p "$TC_WIN_CACHE/src" "$TC_WIN_PREFIX" "$TC_WIN_CACHE/toolchain"
# Boost.Math is header-only and the same on every platform: Debian's headers serve the cross-build too, from a
# folder that holds nothing else, so that no other Linux header is seen.
mkdir -p "$TC_WIN_PREFIX/boost-headers"
ln -sfn /usr/include/boost "$TC_WIN_PREFIX/boost-headers/boost"
for f in cmake/mingw-w64-*.cmake; do cmp -s "$f" "$TC_WIN_CACHE/toolchain/${f##*/}" || cp "$f" "$TC_WIN_CACHE/toolchain/"; done
# Builds share the compiler cache when there is one.
TC_WIN_LAUNCHER=()
if command -v ccache >/dev/null; then
    TC_WIN_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

tc_win_install() {
    # apt-get source needs a deb-src entry; add one for the Debian archive the machine already uses.
    if ! grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local uri suite
        uri=$(grep -rhs -m1 '^URIs: .*debian/\?$' /etc/apt/sources.list.d/ | awk '{print $2}')
        suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
        if [ -z "$uri" ]; then
            uri=$(grep -hs -m1 '^deb .*debian/\? ' /etc/apt/sources.list | awk '{print $2}')
        fi
        echo "Adding deb-src ${uri:-http://deb.debian.org/debian} $suite"
        printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "${uri:-http://deb.debian.org/debian}" "$suite" "$suite" |
            tc_as_root tee /etc/apt/sources.list.d/tunnelcalc-src.sources >/dev/null
        tc_as_root apt-get update -qq
    fi
    tc_install_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
        libz-mingw-w64-dev wine wine64 dpkg-dev xz-utils bzip2 zip "$@"
}

# Unpacks Debian's upstream tarball of a source package into $TC_WIN_CACHE/src/NAME and prints that folder.
tc_win_source() {
    local name=$1 dir="$TC_WIN_CACHE/src/$1"
    if [ ! -f "$dir/.unpacked" ]; then
        (
            cd "$TC_WIN_CACHE/src"
            # The orig tarball is all we build from; a missing Debian packaging tarball does not matter.
            apt-get source -qq --download-only "$name" >/dev/null 2>&1 || true
            local tarball
            tarball=$(ls "${name}"_*.orig.tar.* 2>/dev/null | head -n1)
            [ -n "$tarball" ] || {
                echo "apt-get source $name gave no source tarball" >&2
                exit 1
            }
            rm -rf "$dir" "$dir.tmp" && mkdir -p "$dir.tmp"
            tar -xf "$tarball" -C "$dir.tmp" --strip-components=1
            mv "$dir.tmp" "$dir" && touch "$dir/.unpacked"
        ) || return 1
    fi
    echo "$dir"
}

# pkg-config for the cross prefix, with the libraries a static link needs (libzip's zlib).
tc_win_pkg_config() {
    local wrapper="$TC_WIN_CACHE/bin/$TC_WIN_TRIPLET-pkg-config"
    mkdir -p "$TC_WIN_CACHE/bin"
    cat >"$wrapper.tmp" <<EOF
#!/bin/sh
PKG_CONFIG_LIBDIR="$TC_WIN_PREFIX/lib/pkgconfig:/usr/$TC_WIN_TRIPLET/lib/pkgconfig" exec pkg-config --static "\$@"
EOF
    chmod +x "$wrapper.tmp" && mv "$wrapper.tmp" "$wrapper"
    echo "$wrapper"
}

# Cross-builds one CMake project from Debian's source package NAME and installs it into PREFIX, once. A
# build that fails or is stopped keeps its folder, so the next run resumes it.
tc_win_cmake_dep() {
    local name=$1 prefix=$2
    shift 2
    local src stamp="$prefix/.built-$name" build="$TC_WIN_CACHE/build-$name"
    [ -f "$stamp" ] && return 0
    src=$(tc_win_source "$name") || return 1
    echo "== cross-building $name =="
    "${TC_WIN_NICE[@]}" cmake -S "$src" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TC_WIN_DEP_TOOLCHAIN" -DTC_WIN_PREFIX="$TC_WIN_PREFIX" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF ${TC_WIN_LAUNCHER[@]+"${TC_WIN_LAUNCHER[@]}"} \
        "$@" >"$build.log" 2>&1 &&
        "${TC_WIN_NICE[@]}" cmake --build "$build" -j "$(nproc)" >>"$build.log" 2>&1 &&
        cmake --install "$build" >>"$build.log" 2>&1 || {
        tail -n 40 "$build.log" >&2
        echo "cross-building $name failed; the whole log is $build.log" >&2
        return 1
    }
    rm -rf "$build"
    touch "$stamp"
}

# The libraries of the non-GUI layers and their tests.
tc_win_build_deps() {
    tc_win_cmake_dep pugixml "$TC_WIN_PREFIX" -DPUGIXML_BUILD_TESTS=OFF
    tc_win_cmake_dep libzip "$TC_WIN_PREFIX" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    tc_win_cmake_dep googletest "$TC_WIN_PREFIX" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# The desktop program's libraries: libqrencode and a static Qt (Core, Gui, Widgets, Test) with the Windows
# and offscreen platform plugins. Qt's host tools come from Debian's own Qt of the same version. Tablet input
# is left out: Debian's source has no Wintab headers, and the program takes no pen input. Direct2D stays on,
# as in Qt's own Windows builds: without it the Windows plugin of Qt 6.4 refers to a DirectWrite font
# database that Qt Gui then does not build.
tc_win_build_gui_deps() {
    tc_install_packages qt6-base-dev qt6-base-dev-tools
    tc_win_cmake_dep qrencode "$TC_WIN_PREFIX" -DWITH_TOOLS=OFF -DWITH_TESTS=OFF
    # About 17 minutes on two idle cores, once per machine.
    tc_win_cmake_dep qt6-base "$TC_WIN_QT" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON \
        -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
        -DFEATURE_tabletevent=OFF
}

# A private Wine prefix, made once; no display is needed for console programs.
tc_win_wine() {
    export WINEPREFIX="$TC_WIN_CACHE/wine" WINEDEBUG=-all WINEARCH=win64
    # Wine would offer to download Mono and Gecko; the programs need neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/.initialised" ]; then
        echo "== making the Wine prefix =="
        DISPLAY='' wineboot --init >/dev/null 2>&1 || true
        wineserver -w
        [ -f "$WINEPREFIX/system.reg" ] || {
            echo "wineboot did not make $WINEPREFIX" >&2
            return 1
        }
        touch "$WINEPREFIX/.initialised"
    fi
    # The desktop program paints Chinese text, and a fresh prefix has no font for it (every character, digits
    # too, comes out as a box): the system's Noto Sans CJK stands in for 微软雅黑.
    local font
    for font in /usr/share/fonts/opentype/noto/NotoSansCJK-{Regular,Bold}.ttc; do
        if [ -f "$font" ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/${font##*/}" ]; then
            cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
        fi
    done
}

# Configures and builds the project for Windows in BUILD_DIR with the given extra CMake options.
tc_win_build_project() {
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TC_WIN_TOOLCHAIN" -DTC_WIN_PREFIX="$TC_WIN_PREFIX" \
        -DPKG_CONFIG_EXECUTABLE="$(tc_win_pkg_config)" -DTC_BENCH=OFF \
        ${TC_WIN_LAUNCHER[@]+"${TC_WIN_LAUNCHER[@]}"} "$@"
    cmake --build "$build" -j "$(nproc)"
}

# Statically linked programs must import nothing beyond Windows' own DLLs; Wine would hide a missing
# zlib1.dll or libwinpthread-1.dll that a user's machine does not have.
tc_win_check_imports() {
    local exe dll bad=0
    for exe in "$@"; do
        while read -r dll; do
            case "${dll,,}" in
            kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | \
                comdlg32.dll | comctl32.dll | winmm.dll | imm32.dll | uxtheme.dll | dwmapi.dll | shlwapi.dll | \
                ws2_32.dll | version.dll | netapi32.dll | userenv.dll | setupapi.dll | winspool.drv | \
                dwrite.dll | d3d9.dll | d3d11.dll | dxgi.dll | wtsapi32.dll | authz.dll | mpr.dll | bcrypt.dll | \
                shcore.dll | msvcrt.dll | api-ms-win-*) ;;
            *)
                echo "$exe needs $dll, which Windows does not ship" >&2
                bad=1
                ;;
            esac
        done < <("$TC_WIN_TRIPLET-objdump" -p "$exe" | awk '/DLL Name:/ {print $3}')
    done
    return $bad
}

# An X server of its own for the rest of the calling script, stopped when it ends.
tc_win_display() {
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    local server=$!
    # shellcheck disable=SC2064 # the server's process number is fixed now
    trap "kill $server 2>/dev/null || true" EXIT
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
}
