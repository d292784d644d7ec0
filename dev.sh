#!/usr/bin/env bash
# One door for a newcomer: installs what the build needs (Debian packages), configures, builds, and
# then plays the game or runs every test.
#   ./dev.sh play [game options]   build and run the game
#   ./dev.sh test                  build and run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config libsqlite3-dev nlohmann-json3-dev libglm-dev
          libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libstb-dev libfreetype-dev xvfb xauth
          libgtest-dev libgmock-dev libbenchmark-dev)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    # Configured every time, so that a build folder made before an option existed takes it too (CMake
    # rewrites nothing when nothing changed); generator and build type are a new folder's defaults only.
    local args=(-DGLASSWORKS_WERROR=ON)
    if [ ! -f build/CMakeCache.txt ]; then
        command -v ninja >/dev/null && args+=(-G Ninja)
        args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    fi
    cmake -S . -B build "${args[@]}"
    cmake --build build -j "$(nproc)"
}

cmd="${1:-}"
shift || true
case "$cmd" in
    play)
        install_missing
        build
        exec ./build/app/glassworks "$@"
        ;;
    test)
        install_missing
        build
        ctest --test-dir build --output-on-failure -j "$(nproc)"
        ;;
    *)
        echo "usage: ./dev.sh play [game options] | ./dev.sh test" >&2
        exit 2
        ;;
esac
