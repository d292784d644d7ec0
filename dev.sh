#!/usr/bin/env bash
# One door for a newcomer: installs what the build needs (Debian packages), configures, builds, and
# then plays the game or runs every test.
#   ./dev.sh play [game options]   build and run the game
#   ./dev.sh test                  build and run every test
#   ./dev.sh sanitize              the same under AddressSanitizer and UBSan, in build-sanitize/
#   ./dev.sh fuzz [SECONDS]        build the fuzz targets with clang and run each for SECONDS (60)
#   ./dev.sh web                   build the game for the browser into build-web/ (web/README.md)
#   ./dev.sh web-test [--if-installable]
#                                  build it and play it in headless Chromium; with --if-installable (CI)
#                                  a machine that cannot install emscripten or Chromium skips it;
#                                  GLASSWORKS_WEB_QUICK=1 (CI) tests a quicker -O1 build of the same page
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config libsqlite3-dev nlohmann-json3-dev libglm-dev
          libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libstb-dev libfreetype-dev xvfb xauth
          libgtest-dev libgmock-dev libbenchmark-dev)

# The browser build's own: the compiler, the browser for its test, and what rebuilds Debian's sources
# of SDL2, FreeType and SQLite (dpkg-source; SQLite's tools join its sources with tclsh).
WEB_PACKAGES=(emscripten chromium dpkg-dev tcl xz-utils)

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

# The browser build: the native packages give the header-only libraries and the build tools.
web() {
    PACKAGES+=("${WEB_PACKAGES[@]}")
    install_missing
    ./web/build.sh
}

web_test() {
    if [ "${1:-}" = "--if-installable" ]; then
        PACKAGES+=("${WEB_PACKAGES[@]}")
        if ! install_missing >/tmp/glassworks-web-install.log 2>&1; then
            echo "web test skipped: emscripten or chromium cannot be installed here (/tmp/glassworks-web-install.log)"
            return 0
        fi
    fi
    web
    # GLASSWORKS_WEB_QUICK=1 (CI) tests the quick build web/build.sh makes for it, beside the page.
    local suffix=""
    [ "${GLASSWORKS_WEB_QUICK:-0}" = 1 ] && suffix=-quick
    local t=$SECONDS
    node "build-web/game$suffix/glassworks_compat_test.js"
    node web/test.mjs --site "build-web/site$suffix" ${GLASSWORKS_WEB_SHOTS:+--shots "$GLASSWORKS_WEB_SHOTS"}
    echo "web: the tests took $((SECONDS - t)) s"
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

# The fuzz targets, built by clang with libFuzzer and the address and undefined-behaviour sanitizers in
# build-fuzz/, each run for the given seconds from its committed corpus (fuzz/corpus/<target>, read
# only) plus a working corpus of its own (build-fuzz/corpus/<target>). A crash or failed check leaves
# its input in build-fuzz/findings/<target>/; minimise it and commit it to the corpus, so the replay test
# keeps it. GLASSWORKS_FUZZ_JOBS targets run at once (default 4).
fuzz() {
    local seconds="${1:-60}"
    [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: SECONDS must be a whole number above 0" >&2; exit 2; }
    local jobs="${GLASSWORKS_FUZZ_JOBS:-4}"
    PACKAGES+=(clang-14 libclang-rt-14-dev)
    install_missing
    local sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Warnings stay warnings here: a warning only clang gives must not stop a fuzzing run; the gcc builds
    # hold that line.
    [ -f build-fuzz/CMakeCache.txt ] || cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=/usr/bin/clang-14 -DCMAKE_CXX_COMPILER=/usr/bin/clang++-14 "${launcher[@]}" \
        -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
        -DGLASSWORKS_FUZZ=ON -DGLASSWORKS_TESTS=OFF -DGLASSWORKS_BENCH=OFF
    cmake --build build-fuzz --target fuzzers -j "$jobs"
    # Scratch files of the settings and host targets: memory is far quicker than a disk for millions of
    # small writes.
    [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
    local targets=()
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
    run_one() {
        local t="$1" seconds="$2"
        mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t" build-fuzz/logs
        local extra=()
        [ "$t" = store ] && extra=(-max_len=16384)
        # libFuzzer ends a timed run without running destructors, so the target's own scratch folder
        # would stay behind: each run gets a temporary folder of its own, removed here.
        local scratch
        scratch="$(mktemp -d "${TMPDIR:-/tmp}/glassworks-fuzz-$t.XXXXXX")"
        TMPDIR="$scratch" ./build-fuzz/fuzz/"fuzz_$t" -max_total_time="$seconds" -timeout=25 \
            -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t/" "${extra[@]}" \
            "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/logs/$t.log" 2>&1 || true
        rm -rf "$scratch"
    }
    mkdir -p build-fuzz/logs
    touch build-fuzz/logs/.started
    local running=0
    for t in "${targets[@]}"; do
        run_one "$t" "$seconds" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    done
    wait
    local found=0
    for t in "${targets[@]}"; do
        local log="build-fuzz/logs/$t.log" done_line runs findings
        done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
        [ -n "$done_line" ] || done_line="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
        runs="$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)"
        findings="$(find "build-fuzz/findings/$t" -type f -newer build-fuzz/logs/.started | wc -l)"
        [ "$findings" -gt 0 ] && found=1
        printf '%-22s execs %-10s %s  findings %s\n' "$t" "${runs:-?}" \
            "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' <<<"$done_line" || echo 'cov: ? ft: ?')" "$findings"
    done
    [ "$found" -eq 0 ] || { echo "findings in build-fuzz/findings/ (logs in build-fuzz/logs/)" >&2; exit 1; }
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
    fuzz)
        fuzz "$@"
        ;;
    sanitize)
        install_missing
        sanitize
        ;;
    web)
        web
        ;;
    web-test)
        web_test "$@"
        ;;
    *)
        echo "usage: ./dev.sh play [game options] | ./dev.sh test | ./dev.sh sanitize | ./dev.sh fuzz [SECONDS]" \
             "| ./dev.sh web | ./dev.sh web-test [--if-installable]" >&2
        exit 2
        ;;
esac
