#!/usr/bin/env bash
# Builds the program for web browsers: installs what is missing (Debian's emscripten), builds FreeType
# for wasm from Debian's source package (cached by version), then the page in build-web/site/.
# scripts/build-web.sh   -> build-web/site/index.html, one file that opens from disk or any server
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
jobs=2   # the machine is shared: never more

# --- Debian packages ------------------------------------------------------------------------------
scripts/install-deps.sh emscripten binaryen lld clang llvm nodejs cmake ninja-build dpkg-dev fonts-liberation2 \
  python3-fonttools librsvg2-bin
# Debian's emscripten runs its JS tools with node, which must find Debian's modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- FreeType for wasm, from the source of the version the desktop uses -------------------------
# The sources come through a private apt configuration (deb-src entries made from the system's own
# entries), so the system's apt state is left alone.
ft_version=$(dpkg-query -W -f='${Version}' libfreetype6 2>/dev/null || true)
if [ -z "$ft_version" ]; then
  ft_version=$(apt-cache policy libfreetype6 | awk '/Candidate:/ {print $2}')
fi
# Only the modules the program uses: the TrueType driver with its SFNT tables and the monochrome
# rasteriser. The fonts are hinted TrueType, so the auto-hinter never runs for them; the other
# drivers and renderers would be half of the wasm. Nor what the embedded fonts never ask for:
# compressed, Mac and incremental fonts, embedded bitmaps, colour and SVG glyphs, variations, glyph
# names. The hinting options stay as Debian sets them, so glyphs render as on the desktop. The
# folder's name says which cut was built.
ft_modules='FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )'
ft_unused_options="FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_MAC_FONTS
  FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG
  FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST TT_CONFIG_OPTION_EMBEDDED_BITMAPS
  TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_GX_VAR_SUPPORT
  TT_CONFIG_OPTION_BDF"
ft_dir=$out/freetype/$ft_version-lean
if [ ! -f "$ft_dir/install/lib/libfreetype.a" ]; then
  echo "Building FreeType $ft_version for wasm (once per version)"
  apt_dir=$out/apt
  rm -rf "$apt_dir" "$ft_dir"
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$ft_dir/src"
  : >"$apt_dir/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >>"$apt_dir/sources.list"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  apt-get "${apt_opts[@]}" update -qq
  # apt fetches as its own user when it may write there.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$ft_dir/src"; fi
  # The desktop's version gives the same glyphs; should the archive no longer hold it, take its
  # newest FreeType source and say so.
  if ! (cd "$ft_dir/src" && apt-get "${apt_opts[@]}" source -qq "freetype=$ft_version" >/dev/null); then
    echo "warning: no source of FreeType $ft_version; building the newest one available" >&2
    (cd "$ft_dir/src" && apt-get "${apt_opts[@]}" source -qq freetype >/dev/null)
  fi
  src=$(find "$ft_dir/src" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)
  [ -n "$src" ] || { echo "no FreeType source in $ft_dir/src" >&2; exit 1; }
  printf '%s\n' "$ft_modules" >"$src/include/freetype/config/ftmodule.h"
  for option in $ft_unused_options; do
    sed -i "s|^#define $option\$|/* #undef $option */|" "$src/include/freetype/config/ftoption.h"
  done
  emcmake cmake -S "$src" -B "$ft_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$ft_dir/install" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$ft_dir/build" -j "$jobs" >/dev/null
  cmake --install "$ft_dir/build" >/dev/null
  rm -rf "$ft_dir/build" "$ft_dir/src"
fi

# --- The program and its page ---------------------------------------------------------------------
# Only the wasm FreeType: pkg-config must not offer the desktop one.
export PKG_CONFIG_LIBDIR=$ft_dir/install/lib/pkgconfig PKG_CONFIG_PATH=""
# CMake keeps what pkg-config found: a build folder made with another FreeType starts afresh.
cache=$out/cmake/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qF "$ft_dir/install/lib/libfreetype.a" "$cache"; then rm -f "$cache"; fi
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$ft_dir/install" -DTP_WEB_SITE="$out/site" >/dev/null
cmake --build "$out/cmake" -j "$jobs"
echo "The page: $out/site/index.html ($(stat -c %s "$out/site/index.html") bytes)"
