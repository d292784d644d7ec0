#!/usr/bin/env bash
# One door for a newcomer: installs what the build needs (Debian packages), configures, builds, and
# then plays the game or runs every test.
#   ./dev.sh play [game options]   build and run the game
#   ./dev.sh test                  build and run every test
#   ./dev.sh sanitize              the same under AddressSanitizer and UBSan, in build-sanitize/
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
    local gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    [ -f build/CMakeCache.txt ] || cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$(nproc)"
}

# Every test under AddressSanitizer, LeakSanitizer and UBSan; any report fails the test that made it.
# The options are exported, so the game the end-to-end tests start runs under the same ones.
sanitize() {
    local gen=() launcher=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    [ -f build-sanitize/CMakeCache.txt ] ||
        cmake -S . -B build-sanitize "${gen[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
            -DGLASSWORKS_SANITIZE=ON -DGLASSWORKS_BENCH=OFF
    cmake --build build-sanitize -j "$(nproc)"
    export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:print_stacktrace=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize/lsan.supp"
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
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
    sanitize)
        install_missing
        sanitize
        ;;
    *)
        echo "usage: ./dev.sh play [game options] | ./dev.sh test | ./dev.sh sanitize" >&2
        exit 2
        ;;
esac
