#!/usr/bin/env bash
# The browser build: SDL2, FreeType and SQLite compiled to WebAssembly from Debian's own source packages
# (once, kept in build-web/deps/), then the game from this checkout into build-web/site/.
# Run through ./dev.sh web, which installs the Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-web"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${GLASSWORKS_WEB_JOBS:-$(nproc)}"

# emcc runs its JavaScript parts under the machine's node, which does not search Debian's module folder
# (acorn lives there).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Debian ships every system library prebuilt in its frozen cache, exception variants included.

# Debian's sources of the versions installed here, through an apt configuration of our own: the
# machine's source lists stay as they are, and only its binary entries are read to find the archive.
fetch_sources() {
    local apt="$deps/apt"
    rm -rf "$deps/src"
    mkdir -p "$apt/etc" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
    local lists=()
    [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && lists+=("$f"); done
    : >"$apt/etc/deb-src.list"
    : >"$apt/etc/deb-src.sources"
    for f in "${lists[@]}"; do
        case "$f" in
            *.sources) sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" >>"$apt/etc/deb-src.sources"
                       echo >>"$apt/etc/deb-src.sources" ;;
            *) sed -nE 's/^deb[[:space:]]/deb-src /p' "$f" >>"$apt/etc/deb-src.list" ;;
        esac
    done
    local opts=(-o "Dir::Etc::SourceList=$apt/etc/deb-src.list" -o "Dir::Etc::SourceParts=$apt/etc/parts"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
    mkdir -p "$apt/etc/parts"
    mv "$apt/etc/deb-src.sources" "$apt/etc/parts/deb-src.sources"
    apt-get "${opts[@]}" update -qq
    (cd "$deps/src" && apt-get "${opts[@]}" source -qq libsdl2 sqlite3 freetype)
}

build_sdl2() {
    local src
    src="$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)"
    emcmake cmake -S "$src" -B "$deps/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF >"$deps/build/sdl2.log"
    cmake --build "$deps/build/sdl2" -j "$jobs" >>"$deps/build/sdl2.log"
    cmake --install "$deps/build/sdl2" >>"$deps/build/sdl2.log"
}

build_freetype() {
    local src
    src="$(find "$deps/src" -maxdepth 1 -type d -name 'freetype-*' | head -1)"
    # The game hands FreeType one TrueType font from memory: none of the compressed formats' libraries.
    emcmake cmake -S "$src" -B "$deps/build/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        >"$deps/build/freetype.log"
    cmake --build "$deps/build/freetype" -j "$jobs" >>"$deps/build/freetype.log"
    cmake --install "$deps/build/freetype" >>"$deps/build/freetype.log"
}

build_sqlite() {
    local src work="$deps/build/sqlite"
    src="$(find "$deps/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)"
    mkdir -p "$work" "$prefix/include" "$prefix/lib"
    # The source package is the full tree; its own tools (built for this machine) join it into the one
    # file that then compiles for the browser.
    (cd "$work" && "$src/configure" --disable-tcl >configure.log && make -j "$jobs" sqlite3.c >make.log)
    # No threads in the page. Exclusive locking keeps the write-ahead log's index in the heap: the
    # browser's file system has no shared memory to map. The page copies the settings files to IndexedDB
    # whole at every commit, so the log is folded back early and cut short (16 pages, 64 KiB).
    emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=16 \
        -DSQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=65536
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$work/sqlite3.h" "$prefix/include/"
}

# The header-only libraries are the machine's own, seen through links so that no other system header
# joins the browser's include path.
link_headers() {
    mkdir -p "$prefix/include"
    ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
    ln -sfn /usr/include/glm "$prefix/include/glm"
    ln -sfn /usr/include/stb "$prefix/include/stb"
}

# Seconds since the epoch, to the millisecond; each step prints what it took, so a slow CI run says where.
now() { date +%s.%N; }
took() { awk -v a="$2" -v b="$(now)" -v n="$1" 'BEGIN { printf "web: %-28s %6.1f s\n", n, b - a }'; }

# Each step runs once, and again only when its recipe here changes (the stamp holds the recipe's hash).
step() {
    local name="$1" fn="$2" hash t
    hash="$(declare -f "$fn" | sha1sum | cut -d' ' -f1)"
    [ "$(cat "$deps/.done-$name" 2>/dev/null)" = "$hash" ] && return 0
    echo "web: building $name (once)"
    t="$(now)"
    "$fn"
    took "$name" "$t"
    echo "$hash" >"$deps/.done-$name"
}

mkdir -p "$deps/build"
step sources fetch_sources
step sdl2 build_sdl2
step freetype build_freetype
step sqlite build_sqlite
link_headers

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Configured every time (CMake rewrites nothing when nothing changed), as ./dev.sh does the native build.
# Warnings stay warnings, as in the fuzz build: one that only clang gives must not stop the page; the gcc
# builds hold that line.
t="$(now)"
emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLASSWORKS_WERROR=OFF \
    -DGLASSWORKS_TESTS=OFF -DGLASSWORKS_BENCH=OFF -DGLASSWORKS_WEB_PREFIX="$prefix" \
    -DGLASSWORKS_WEB_SITE="$out/site" "${launcher[@]}" >/dev/null
took "configure the game" "$t"
t="$(now)"
cmake --build "$out/game" --target glassworks glassworks_compat_test -j "$jobs"
took "build the game" "$t"
# Of that, the page's own link (ninja's log holds each output's start and end, in ms of this build).
awk '$4 ~ /site\/glassworks\.js$/ { link = ($2 - $1) / 1000 }
     END { if (link != "") printf "web:   of which the link        %6.1f s\n", link }' "$out/game/.ninja_log"
