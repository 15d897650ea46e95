# Set-up and everyday commands on Debian 12 (run as root: missing packages are
# installed with apt-get).

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

# What building and running need; the tests need more (tools that make and
# inspect fixtures, a display, real photos).
PACKAGES := build-essential cmake pkg-config libwxgtk3.2-dev libgtest-dev \
            libexiv2-dev libjpeg-dev libpng-dev zlib1g-dev libgif-dev libtiff-dev libdeflate-dev \
            libwebp-dev libheif-dev libdav1d-dev libavcodec-dev libjxl-dev liblcms2-dev libraw-dev \
            libavif-dev libgtk-3-dev gettext wx3.2-i18n python3
TEST_PACKAGES := libimage-exiftool-perl libtiff-tools libgs-common xvfb xauth mate-backgrounds \
                 python3 imagemagick webp libavif-bin libheif-examples libjxl-tools \
                 locales fonts-noto-cjk desktop-file-utils xdotool rawtran-doc
# The languages the tests start the programs in.
TEST_LOCALES := de_DE fr_FR es_ES pt_BR zh_CN ja_JP
# Making the Debian package and checking it; trying the installed package.
DEB_PACKAGES := dpkg-dev lintian appstream desktop-file-utils
PACKAGE_TEST_PACKAGES := x11-utils man-db
FUZZ_PACKAGES := clang libclang-rt-14-dev python3 imagemagick webp libavif-bin libheif-examples \
                 libjxl-tools

.PHONY: all deps test-deps fuzz-deps install-packages build run test test-sanitize bench fuzz \
        install po deb test-package clean windows-deps windows-test-deps windows windows-dist \
        test-windows

all: build

deps:
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGES)"

test-deps: deps
	@$(MAKE) --no-print-directory install-packages WANTED="$(TEST_PACKAGES)"
	@missing=$$(for l in $(TEST_LOCALES); do locale -a | grep -qx "$$l.utf8" || echo $$l; done); \
	if [ -n "$$missing" ]; then \
	  echo "Generating locales:" $$missing; \
	  for l in $$missing; do \
	    sed -i "s/^# *\($$l.UTF-8 UTF-8\)/\1/" /etc/locale.gen; \
	    grep -q "^$$l.UTF-8 UTF-8" /etc/locale.gen || echo "$$l.UTF-8 UTF-8" >> /etc/locale.gen; \
	  done; \
	  locale-gen; \
	fi

fuzz-deps: deps
	@$(MAKE) --no-print-directory install-packages WANTED="$(FUZZ_PACKAGES)"

install-packages:
	@missing=$$(for p in $(WANTED); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/toskavel

# The test packages come first: configuring the tests needs some of them.
test: test-deps
	$(MAKE) --no-print-directory build
	xvfb-run -a -s '-screen 0 1280x1024x24' \
	  ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all
test-sanitize: test-deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$(CURDIR)/tests/sanitizer/asan.supp \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	xvfb-run -a -s '-screen 0 1280x1024x24' \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# Times toskavel-batch against its peers; installs their packages and builds
# each job's pictures on first use (see bench/run.sh).
bench: build
	TOSKAVEL_BATCH=$(abspath $(BUILD_DIR))/toskavel-batch bench/run.sh

# libFuzzer over the rescale of one file in memory, built with clang and the
# sanitizers, then run for FUZZ_SECONDS per format family (not part of CI).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 180
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer \
              -fno-sanitize-recover=undefined
fuzz: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_TESTING=OFF -DTOSKAVEL_FUZZ=ON -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_DIR) --target rescale_fuzzer -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run_fuzz.sh $(FUZZ_DIR)/rescale_fuzzer

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Gathers the texts marked for translation into po/toskavel.pot and adds the
# new ones, untranslated, to every po/<language>.po.
po:
	po/update.sh
# $(BUILD_DIR)/toskavel_<version>_amd64.deb, made by CPack from what
# `make install` installs.
deb: build
	@$(MAKE) --no-print-directory install-packages WANTED="$(DEB_PACKAGES)"
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the package with apt, tries both programs (one in French) and a
# window started as the desktop file says, removes it and checks that nothing is left. It
# changes the system: for CI, or a machine meant for it.
test-package: test-deps deb
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGE_TEST_PACKAGES)"
	tests/package/check_installed_package.sh \
	  $(BUILD_DIR)/toskavel_$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD_DIR)/CMakeCache.txt)_amd64.deb

# Windows, cross-built with MinGW-w64. The libraries are built once from
# Debian's source packages into a prefix under /opt/toskavel-mingw, kept for
# later runs (windows/build_prefix.sh).
WIN_BUILD_DIR ?= build-windows
WIN_PACKAGES := cmake pkg-config python3 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
                nasm dpkg-dev curl gettext
WIN_TEST_PACKAGES := wine64 xvfb xauth x11-utils xdotool imagemagick libimage-exiftool-perl \
                     libtiff-tools nsis zip
WIN_CMAKE := cmake -S . -B $(WIN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
             -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/mingw-w64.cmake

windows-deps:
	windows/enable_source_packages.sh
	@$(MAKE) --no-print-directory install-packages WANTED="$(WIN_PACKAGES)"

windows-test-deps: windows-deps
	@$(MAKE) --no-print-directory install-packages WANTED="$(WIN_TEST_PACKAGES)"

windows: windows-deps
	windows/build_prefix.sh --record $(WIN_BUILD_DIR)/prefix-path
	$(WIN_CMAKE) -DMINGW_PREFIX=$$(cat $(WIN_BUILD_DIR)/prefix-path)
	cmake --build $(WIN_BUILD_DIR) --target toskavel toskavel-batch -j $(JOBS)

# A portable zip and an installer, in $(WIN_BUILD_DIR)/dist.
windows-dist: windows
	@$(MAKE) --no-print-directory install-packages WANTED="nsis zip"
	windows/make_dist.sh $(WIN_BUILD_DIR)

# The test suites built for Windows and run under Wine, the window started
# under Wine and Xvfb, the installer installed and removed again.
test-windows: windows-test-deps windows windows-dist
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS)
	windows/run_tests.sh $(WIN_BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WIN_BUILD_DIR)
