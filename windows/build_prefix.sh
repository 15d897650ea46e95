#!/usr/bin/env bash
# Builds every library the Windows programs link, for x86_64-w64-mingw32,
# from Debian 12's own source packages (`apt-get source`), as static
# libraries, into one prefix outside the checkout:
#
#   $TOSKAVEL_MINGW_ROOT/<key>     (default root /opt/toskavel-mingw)
#
# The key is made from the exact source package versions apt would fetch and
# the compiler's version, so a later run with the same versions reuses the
# prefix and a security update builds a new one. Each library is stamped
# when done, so an interrupted build carries on where it stopped.
#
#   windows/build_prefix.sh                 build what is missing, print the prefix
#   windows/build_prefix.sh --record FILE   the same, and write the prefix's path to FILE
#   windows/build_prefix.sh --print-prefix  only print where the prefix is
#   windows/build_prefix.sh PACKAGE...      build only these (in the order given)
#
# Build times per library go to <prefix>/build-times.txt.
set -euo pipefail
shopt -s inherit_errexit

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=${TOSKAVEL_MINGW_ROOT:-/opt/toskavel-mingw}
TOOLCHAIN=$HERE/mingw-w64.cmake
JOBS=${JOBS:-$(nproc)}
HOST=x86_64-w64-mingw32
CC_HOST=$HOST-gcc-posix
CXX_HOST=$HOST-g++-posix

# In build order: each library needs only those before it. The prefix's key
# comes from these versions; a library added later gets a stamp with its own
# version instead, so adding or updating one rebuilds only that one.
KEY_PACKAGES=(zlib libpng1.6 libjpeg-turbo tiff expat giflib exiv2 wxwidgets3.2 googletest)
# The newer formats' libraries, each after what it needs. libavif's source
# package cannot be fetched from Debian's archive (the orig tarball of 0.11.1
# answers 404), so AVIF goes through libheif, with aom for AV1.
FORMAT_PACKAGES=(libwebp brotli highway lcms2 jpeg-xl libde265 x265 aom libheif libraw)
# libavcodec for libheif's HEVC decoder of our own: FFmpeg with that alone.
PACKAGES=("${KEY_PACKAGES[@]}" libdeflate "${FORMAT_PACKAGES[@]}" ffmpeg)

# Picks, for each package, the newest version whose source can be fetched
# (a mirror may lack the security archive's sources; the point release's
# then stand in). Sets VERSIONS and DSCS, in the order of PACKAGES.
choose_versions() {
    declare -gA VERSION_OF DSC_OF
    local -A candidates
    local p pass url name entry
    local -a wanted=() round
    while read -r p v; do
        candidates[$p]+="$v "
    done < <(apt-cache showsrc --only-source "${PACKAGES[@]}" |
             awk '/^Package:/{ p = $2 } /^Version:/{ print p, $2 }' | sort -u | sort -k2,2rV)
    wanted=("${PACKAGES[@]}")
    for pass in 1 2 3 4; do
        round=()
        for p in "${wanted[@]}"; do
            v=$(echo ${candidates[$p]:-} | cut -d' ' -f$pass)
            [ -n "$v" ] && round+=("$p=$v")
        done
        [ "${#round[@]}" -eq 0 ] && break
        entry=0
        while read -r url name; do
            p=${round[$entry]%%=*}
            if curl -sfI -o /dev/null "${url//\'/}"; then
                VERSION_OF[$p]=${round[$entry]#*=}
                DSC_OF[$p]=$name
            fi
            entry=$((entry + 1))
        done < <(apt-get source --print-uris -qq --only-source "${round[@]}" | awk '/\.dsc /{ print $1, $2 }')
        wanted=()
        for p in "${PACKAGES[@]}"; do [ -n "${VERSION_OF[$p]:-}" ] || wanted+=("$p"); done
        [ "${#wanted[@]}" -eq 0 ] && return 0
    done
    echo "No fetchable source for: ${wanted[*]} (is there a deb-src entry? make windows-deps)" >&2
    exit 1
}
choose_versions
dsc_name() { echo "${DSC_OF[$1]}"; }

prefix_key() {
    { for p in "${KEY_PACKAGES[@]}"; do dsc_name "$p"; done
      "$CXX_HOST" --version | head -1; } | sha256sum | cut -c1-12
}

PREFIX=$ROOT/$(prefix_key)
RECORD=
case "${1:-}" in
    --print-prefix) echo "$PREFIX"; exit 0 ;;
    --record) RECORD=$2; shift 2 ;;
esac

WORK=$PREFIX.work
mkdir -p "$PREFIX/.stamps" "$WORK"
# One build of a prefix at a time; a second run waits, then finds it done.
exec 9>"$PREFIX.lock"
flock 9
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
export PATH=$PREFIX/bin:$PATH
export CFLAGS="-O2" CXXFLAGS="-O2"

CMAKE_COMMON=(-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DMINGW_PREFIX="$PREFIX"
              -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib
              -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF)
CONFIGURE_COMMON=(--host=$HOST --prefix="$PREFIX" --enable-static --disable-shared
                  CC=$CC_HOST CXX=$CXX_HOST
                  CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib")

# cmake_install SOURCE_DIR [options...]: configure, build and install one
# CMake project in ./_build.
cmake_install() {
    local src=$1; shift
    cmake -S "$src" -B _build "${CMAKE_COMMON[@]}" "$@"
    cmake --build _build -j "$JOBS"
    cmake --install _build
}

build_zlib() {
    CHOST=$HOST CC=$CC_HOST ./configure --static --prefix="$PREFIX"
    make -j "$JOBS" libz.a
    make install
}

build_libpng1_6() {
    cmake_install . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    # wx and exiv2 look for -lpng.
    [ -e "$PREFIX/lib/libpng.a" ] || cp "$PREFIX/lib/libpng16.a" "$PREFIX/lib/libpng.a"
}

build_libjpeg_turbo() {
    # Its CMake takes a relative library folder as relative to the source.
    cmake_install . -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib"
}

build_tiff() {
    cmake_install . -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
        -Dcxx=OFF -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF \
        -Djpeg=ON -Dzlib=ON
}

build_expat() {
    cmake -S expat -B _build "${CMAKE_COMMON[@]}" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
    # Debian's patches test `XML_DTD == 1`; expat's CMake defines it empty.
    sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' _build/expat_config.h
    cmake --build _build -j "$JOBS"
    cmake --install _build
}

build_giflib() {
    local objs=()
    for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
        $CC_HOST $CFLAGS -c "$c.c" -o "$c.o"
        objs+=("$c.o")
    done
    $HOST-ar rcs libgif.a "${objs[@]}"
    install -m 644 libgif.a "$PREFIX/lib/"
    install -m 644 gif_lib.h "$PREFIX/include/"
}

build_exiv2() {
    # Static expat wants XML_STATIC wherever its header is read.
    CXXFLAGS="$CXXFLAGS -DXML_STATIC" CFLAGS="$CFLAGS -DXML_STATIC" \
    cmake_install . -DEXIV2_ENABLE_XMP=ON -DEXIV2_ENABLE_EXTERNAL_XMP=OFF -DEXIV2_ENABLE_PNG=ON \
        -DEXIV2_ENABLE_NLS=OFF -DEXIV2_ENABLE_WIN_UNICODE=ON -DEXIV2_ENABLE_BMFF=ON \
        -DEXIV2_ENABLE_VIDEO=OFF -DEXIV2_ENABLE_WEBREADY=OFF -DEXIV2_ENABLE_CURL=OFF \
        -DEXIV2_ENABLE_SSH=OFF -DEXIV2_BUILD_SAMPLES=OFF -DEXIV2_BUILD_EXIV2_COMMAND=OFF \
        -DEXIV2_BUILD_UNIT_TESTS=OFF -DEXIV2_BUILD_DOC=OFF -DEXIV2_TEAM_WARNINGS_AS_ERRORS=OFF \
        -DIconv_IS_BUILT_IN=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Iconv=ON
    # Its pkg-config file names only itself; a static link needs the rest.
    sed -i 's/^Libs: .*/& -lexiv2-xmp -lexpat -lz -lpsapi -lws2_32/' "$PREFIX/lib/pkgconfig/exiv2.pc"
}

build_wxwidgets3_2() {
    # Debian's source drops wx's bundled image libraries: they come from
    # the prefix. Only the base, core and IPC classes are used, so the other
    # libraries are left out.
    ./configure --host=$HOST --build="$(gcc -dumpmachine)" --prefix="$PREFIX" --disable-shared \
        CC=$CC_HOST CXX=$CXX_HOST CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" --with-msw \
        --with-libpng=sys --with-libjpeg=sys --with-libtiff=sys --with-zlib=sys \
        --with-expat=sys --without-liblzma --without-opengl --disable-precomp-headers \
        --disable-html --disable-htmlhelp --disable-webview --disable-stc --disable-richtext \
        --disable-ribbon --disable-propgrid --disable-aui --disable-xrc --disable-mediactrl \
        --disable-debugreport --disable-webrequest --disable-fs_inet --disable-dialupman \
        --disable-grid
    make -j "$JOBS"
    make install
    # The toolkit's own translations (its buttons and standard dialogs),
    # where wxTranslations looks for them beside the programs' own.
    local po lang
    for po in locale/*.po; do
        lang=$(basename "$po" .po)
        mkdir -p "$PREFIX/share/locale/$lang/LC_MESSAGES"
        msgfmt -o "$PREFIX/share/locale/$lang/LC_MESSAGES/wxstd.mo" "$po"
    done
}

build_libdeflate() {
    # Its Makefile names the static library for MinGW as for MSVC.
    make -j "$JOBS" libdeflatestatic.lib CC=$CC_HOST AR=$HOST-ar CFLAGS="$CFLAGS"
    install -m 644 libdeflatestatic.lib "$PREFIX/lib/libdeflate.a"
    install -m 644 libdeflate.h "$PREFIX/include/"
    sed -e "s|@PREFIX@|$PREFIX|" -e "s|@LIBDIR@|$PREFIX/lib|" -e "s|@INCDIR@|$PREFIX/include|" \
        -e "s|@VERSION@|$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[^"]*"\(.*\)"/\1/p' libdeflate.h)|" \
        libdeflate.pc.in >"$PREFIX/lib/pkgconfig/libdeflate.pc"
}

build_googletest() {
    cmake_install . -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_libwebp() {
    cmake_install . -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
        -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
        -DWEBP_BUILD_LIBWEBPMUX=ON
}

build_brotli() {
    cmake_install . -DBROTLI_DISABLE_TESTS=ON
    # brotli 1.0 always builds DLLs too; keep only the static libraries,
    # under the names its pkg-config files give.
    rm -f "$PREFIX"/lib/libbrotli*.dll.a "$PREFIX"/bin/libbrotli*.dll "$PREFIX"/bin/brotli.exe
    for lib in common dec enc; do
        mv "$PREFIX/lib/libbrotli$lib-static.a" "$PREFIX/lib/libbrotli$lib.a"
    done
}

build_highway() {
    cmake_install . -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF
}

build_lcms2() {
    ./configure "${CONFIGURE_COMMON[@]}" --without-jpeg --without-tiff
    make -j "$JOBS" -C src
    make -C src install
    make -C include install
    make install-pkgconfigDATA
}

build_jpeg_xl() {
    cmake_install . -DJPEGXL_ENABLE_TOOLS=OFF -DJPEGXL_ENABLE_DEVTOOLS=OFF \
        -DJPEGXL_ENABLE_BENCHMARK=OFF -DJPEGXL_ENABLE_EXAMPLES=OFF -DJPEGXL_ENABLE_MANPAGES=OFF \
        -DJPEGXL_ENABLE_JNI=OFF -DJPEGXL_ENABLE_SJPEG=OFF -DJPEGXL_ENABLE_OPENEXR=OFF \
        -DJPEGXL_ENABLE_SKCMS=OFF -DJPEGXL_ENABLE_PLUGINS=OFF -DJPEGXL_ENABLE_VIEWERS=OFF \
        -DJPEGXL_ENABLE_DOXYGEN=OFF -DJPEGXL_ENABLE_FUZZERS=OFF -DJPEGXL_ENABLE_TCMALLOC=OFF \
        -DJPEGXL_ENABLE_COVERAGE=OFF -DJPEGXL_ENABLE_TRANSCODE_JPEG=ON \
        -DJPEGXL_FORCE_SYSTEM_BROTLI=ON -DJPEGXL_FORCE_SYSTEM_HWY=ON \
        -DJPEGXL_FORCE_SYSTEM_LCMS2=ON -DJPEGXL_BUNDLE_LIBPNG=OFF -DJPEGXL_WARNINGS_AS_ERRORS=OFF
}

build_libde265() {
    CXXFLAGS="$CXXFLAGS -DLIBDE265_STATIC_BUILD" \
    cmake_install . -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

build_x265() {
    cmake_install source -DENABLE_SHARED=OFF -DENABLE_CLI=OFF -DENABLE_ASSEMBLY=ON
}

build_aom() {
    cmake_install . -DAOM_TARGET_CPU=x86_64 -DENABLE_TESTS=0 -DENABLE_TESTDATA=0 \
        -DENABLE_EXAMPLES=0 -DENABLE_TOOLS=0 -DENABLE_DOCS=0 -DENABLE_NASM=1 \
        -DCONFIG_RUNTIME_CPU_DETECT=1
}

build_libheif() {
    CXXFLAGS="$CXXFLAGS -DLIBDE265_STATIC_BUILD -DLIBHEIF_STATIC_BUILD" \
    cmake_install . -DWITH_EXAMPLES=OFF -DWITH_LIBDE265=ON -DWITH_X265=ON \
        -DWITH_AOM_DECODER=ON -DWITH_AOM_ENCODER=ON -DWITH_DAV1D=OFF -DWITH_RAV1E=OFF \
        -DWITH_SvtEnc=OFF -DWITH_JPEG_DECODER=OFF -DWITH_JPEG_ENCODER=OFF \
        -DWITH_OpenJPEG_DECODER=OFF -DWITH_OpenJPEG_ENCODER=OFF -DENABLE_PLUGIN_LOADING=OFF \
        -DWITH_GDK_PIXBUF=OFF -DWITH_FUZZERS=OFF
}

build_ffmpeg() {
    # Only the HEVC decoder and its parser, in libavcodec and libavutil.
    # Threads stay in (Win32's own): libavcodec starts its tables once
    # through them, and the run decodes on several threads at once.
    ./configure --prefix="$PREFIX" --target-os=mingw32 --arch=x86_64 --cross-prefix=$HOST- \
        --cc=$CC_HOST --cxx=$CXX_HOST --pkg-config=pkg-config --enable-static --disable-shared \
        --disable-autodetect --enable-w32threads --disable-everything --enable-decoder=hevc \
        --enable-parser=hevc --disable-programs --disable-doc --disable-network \
        --disable-avdevice --disable-avformat --disable-avfilter --disable-swscale \
        --disable-swresample --disable-debug
    make -j "$JOBS"
    make install
}

build_libraw() {
    # Its source has no configure script (Debian makes one with autoreconf)
    # and a MinGW Makefile for the library without thread safety: the
    # thread-safe one, libraw_r, is compiled here from the automake list,
    # with Little CMS and libjpeg (lossy DNG), as Debian builds it.
    local flags=(-O2 -w -pthread -DUSE_LCMS2 -DUSE_JPEG -DLIBRAW_NODLL -I. -I"$PREFIX/include")
    mkdir -p object
    sed -n '/^lib_libraw_a_SOURCES =/,/^$/p' Makefile.am | tr -d '\\' | tr -s ' \t' '\n' |
        grep '\.cpp$' | xargs -P "$JOBS" -I{} "$CXX_HOST" "${flags[@]}" -c {} -o {}.o
    rm -f libraw_r.a
    find src -name '*.cpp.o' -print0 | xargs -0 $HOST-ar rcs libraw_r.a
    install -m 644 libraw_r.a "$PREFIX/lib/"
    mkdir -p "$PREFIX/include/libraw"
    install -m 644 libraw/*.h "$PREFIX/include/libraw/"
    # Users of a static library must not take its functions for a DLL's.
    local version
    version=$(sh version.sh)
    cat >"$PREFIX/lib/pkgconfig/libraw_r.pc" <<EOF
prefix=$PREFIX
Name: libraw_r
Description: Raw image decoder library (thread-safe)
Version: $version
Requires: lcms2 libjpeg
Libs: -L\${prefix}/lib -lraw_r -lws2_32
Cflags: -I\${prefix}/include/libraw -I\${prefix}/include -DLIBRAW_NODLL
EOF
}

# Fetches one source package into a fresh folder, builds and installs it.
# A build that was interrupted carries on in the folder it left.
build_one() {
    local pkg=$1 fn=build_${1//[.-]/_}
    local stamp
    stamp=$(dsc_name "$pkg")
    stamp=$PREFIX/.stamps/${stamp%.dsc}-$(declare -f "$fn" | sha256sum | cut -c1-12)
    [ -e "$stamp" ] && return 0
    local dir=$WORK/$pkg start=$SECONDS resumed=
    local fetched=$dir/.fetched-$(dsc_name "$pkg")
    if [ -e "$fetched" ]; then
        resumed=" (resumed)"
    else
        rm -rf "$dir" && mkdir -p "$dir"
        echo "=== $pkg: fetching $(dsc_name "$pkg")"
        (cd "$dir" && apt-get source -qq --only-source "$pkg=${VERSION_OF[$pkg]}" >/dev/null 2>&1)
        touch "$fetched"
    fi
    local src
    src=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1)
    echo "=== $pkg: building in $src$resumed"
    # Wall time depends on what else the machine does; CPU time much less.
    local cpu TIMEFORMAT='%U %S'
    cpu=$({ time (cd "$src" && "$fn" >&5 2>&6); } 2>&1 | tail -1 | awk '{ printf "%d", $1 + $2 }')
    local took=$((SECONDS - start))
    echo "$pkg $(dsc_name "$pkg") wall ${took}s cpu ${cpu}s$resumed" >>"$PREFIX/build-times.txt"
    echo "=== $pkg: done in ${took}s (cpu ${cpu}s)"
    rm -rf "$dir"
    touch "$stamp"
}

exec 5>&1 6>&2
for pkg in "${@:-${PACKAGES[@]}}"; do
    build_one "$pkg"
done
if [ -n "$RECORD" ]; then
    mkdir -p "$(dirname "$RECORD")"
    echo "$PREFIX" >"$RECORD"
fi
echo "$PREFIX"
