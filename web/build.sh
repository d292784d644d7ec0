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

# SDL2 without its own configure: that runs some four hundred compiler checks one after another, each a
# whole emcc start, minutes on any number of cores, to find what SDL's own header for this platform
# already says. So its source files are compiled directly, with that header and, switched off, the
# subsystems the page never touches (joystick, haptic, sensors, power, shared objects, its 2D renderer,
# its file-system paths, locales, URLs), each replaced by its dummy as SDL's own build would.
build_sdl2() {
    local src work="$deps/build/sdl2"
    src="$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)"
    rm -rf "$work" "$prefix/include/SDL2" "$prefix/lib/libSDL2.a"
    mkdir -p "$work/obj" "$prefix/include" "$prefix/lib"
    cp -r "$src/include" "$prefix/include/SDL2"
    {
        cat "$src/include/SDL_config_emscripten.h"
        cat <<'CONFIG'
/* The page's choices: no threads, and none of what the game never calls. */
#undef SDL_THREAD_PTHREAD
#undef SDL_THREAD_PTHREAD_RECURSIVE_MUTEX
#undef SDL_AUDIO_DRIVER_DISK
#undef SDL_JOYSTICK_EMSCRIPTEN
#undef SDL_SENSOR_DUMMY
#undef SDL_POWER_EMSCRIPTEN
#undef SDL_LOADSO_DLOPEN
#undef SDL_VIDEO_RENDER_OGL_ES2
#undef SDL_FILESYSTEM_EMSCRIPTEN
#define SDL_JOYSTICK_DISABLED 1
#define SDL_JOYSTICK_DUMMY 1
#define SDL_HAPTIC_DUMMY 1
#define SDL_SENSOR_DISABLED 1
#define SDL_SENSOR_DUMMY 1
#define SDL_POWER_DISABLED 1
#define SDL_LOADSO_DISABLED 1
#define SDL_LOADSO_DUMMY 1
#define SDL_RENDER_DISABLED 1
#define SDL_FILESYSTEM_DISABLED 1
#define SDL_FILESYSTEM_DUMMY 1
#define SDL_LOCALE_DISABLED 1
#define SDL_LOCALE_DUMMY 1
#define SDL_MISC_DISABLED 1
#define SDL_MISC_DUMMY 1
CONFIG
    } >"$prefix/include/SDL2/SDL_config.h"
    local dirs=(atomic audio cpuinfo dynapi events file joystick haptic hidapi libm locale misc power render
                sensor stdlib thread timer video video/yuv2rgb
                audio/emscripten audio/dummy video/emscripten timer/unix thread/generic
                joystick/dummy haptic/dummy sensor/dummy loadso/dummy filesystem/dummy locale/dummy misc/dummy)
    local files=("$src/src"/*.c)
    for d in "${dirs[@]}"; do files+=("$src/src/$d"/*.c); done
    printf '%s\n' "${files[@]}" >"$work/files"
    # One object a source, named after its path under src/ (two folders hold an SDL_sysfilesystem.c).
    xargs -P "$jobs" -I{} sh -c 'o="$2/obj/$(echo "${1#$3/src/}" | tr / _).o"
        emcc -O2 -c "$1" -o "$o" -I"$4/include/SDL2" -I"$3/src" \
            -Wno-warn-absolute-paths -Wno-deprecated-declarations' _ {} "$work" "$src" "$prefix" \
        <"$work/files" >"$work/build.log" 2>&1 || { cat "$work/build.log"; return 1; }
    emar rcs "$prefix/lib/libSDL2.a" "$work"/obj/*.o
}

# FreeType's own configure is a minute of compiler checks on a small machine, and it builds every font
# format it knows. The game hands it two TrueType fonts from memory and renders them anti-aliased: the
# TrueType driver with its hinter, the SFNT tables, the smooth renderer and the glyph names, nothing else
# (no compressed formats, so none of their libraries).
build_freetype() {
    local src work="$deps/build/freetype" inc="$prefix/include/freetype2"
    src="$(find "$deps/src" -maxdepth 1 -type d -name 'freetype-*' | head -1)"
    rm -rf "$work" "$inc" "$prefix/lib/libfreetype.a"
    mkdir -p "$work/obj" "$prefix/lib"
    cp -r "$src/include" "$inc"
    sed -E 's@^#define (FT_CONFIG_OPTION_(USE_ZLIB|USE_LZW|SVG))$@/* #undef \1 */@' \
        "$src/include/freetype/config/ftoption.h" >"$inc/freetype/config/ftoption.h"
    cat >"$inc/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
    printf '%s\n' base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftbitmap.c base/ftmm.c \
        truetype/truetype.c sfnt/sfnt.c smooth/smooth.c psnames/psnames.c |
        xargs -P "$jobs" -I{} sh -c 'emcc -O2 -c "$2/src/$1" -o "$3/obj/$(basename "$1" .c).o" -I"$4" \
            -DFT2_BUILD_LIBRARY' _ {} "$src" "$work" "$inc" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log"; return 1; }
    emar rcs "$prefix/lib/libfreetype.a" "$work"/obj/*.o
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
# The three libraries at once: each has long stretches on one core (SQLite's tools and its one big file,
# FreeType's TrueType driver), which the others fill.
pids=()
step sdl2 build_sdl2 & pids+=($!)
step freetype build_freetype & pids+=($!)
step sqlite build_sqlite & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || { echo "web: a library failed to build (logs in $deps/build/)" >&2; exit 1; }
link_headers

# The page a player gets is optimised (-O3, with binaryen's passes at the link). CI's browser test asks
# for a quick build instead (GLASSWORKS_WEB_QUICK=1): the same sources and link at -O1, into game-quick/
# and site-quick/, which compiles quicker, links in seconds instead of most of a minute, and still plays
# the test in time.
game="$out/game" site="$out/site" flags=()
if [ "${GLASSWORKS_WEB_QUICK:-0}" = 1 ]; then
    game="$out/game-quick" site="$out/site-quick"
    flags=(-DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG")
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Configured every time (CMake rewrites nothing when nothing changed), as ./dev.sh does the native build.
# Warnings stay warnings, as in the fuzz build: one that only clang gives must not stop the page; the gcc
# builds hold that line.
t="$(now)"
emcmake cmake -S . -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLASSWORKS_WERROR=OFF \
    -DGLASSWORKS_TESTS=OFF -DGLASSWORKS_BENCH=OFF -DGLASSWORKS_WEB_PREFIX="$prefix" \
    -DGLASSWORKS_WEB_SITE="$site" "${flags[@]}" "${launcher[@]}" >/dev/null
took "configure the game" "$t"
t="$(now)"
cmake --build "$game" --target glassworks glassworks_compat_test -j "$jobs"
took "build the game" "$t"
# Of that, the page's own link (ninja's log holds each output's start and end, in ms of this build).
awk '$4 ~ /(^|\/)glassworks\.js$/ { link = ($2 - $1) / 1000 }
     END { if (link != "") printf "web:   of which the link        %6.1f s\n", link }' "$game/.ninja_log"
