# Densimo: one-step set-up, build, run and test on Debian 12.
#   make run    install what is missing, build, run the program
#   make test   install what is missing, build, run every test
SHELL := /bin/bash
.DEFAULT_GOAL := build

CMAKE ?= cmake
CTEST ?= ctest
CLI := build/dev/cli/densimo-cli

.PHONY: font-screenshots deps build run test test-asan test-windows windows-build windows-zip windows-msi windows-screenshots windows-install-screenshots bench bench-build sweep sweep-test html-check fuzz tidy package screenshots \
        table-screenshot manual-screenshot \
        startup-time art \
        format format-check clean

deps:
	./tools/install-deps.sh

build: deps
	$(CMAKE) --preset dev
	$(CMAKE) --build --preset dev

# Opens the window; without a display says how to get one.
run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
	  echo "  On a desktop, run it from a terminal inside the desktop session."; \
	  echo "  On a server: see the window in pictures with make screenshots,"; \
	  echo "  or forward it to your own desktop (ssh -X server, then make run),"; \
	  echo "  or use a virtual desktop you can see (README: Without a display)."; \
	  exit 1; \
	fi
	build/dev/ui/densimo

test: build
	$(CTEST) --preset dev

test-asan: deps
	$(CMAKE) --preset asan
	$(CMAKE) --build --preset asan
	$(CTEST) --preset asan

# Windows: the Win32 window (Densimo.exe) and densimo-cli cross-built with
# MinGW-w64; every test run under Wine (the window's on Xvfb), beside the
# Linux build for comparison.
WINDOWS_DEPS := g++-mingw-w64-x86-64-posix wine wine64 googletest zip xvfb xauth xdotool fonts-ipafont-gothic fonts-wine wixl msitools faketime imagemagick
windows-build: build
	./tools/install-deps.sh $(WINDOWS_DEPS)
	$(CMAKE) --preset windows -DDENSIMO_LINUX_CLI=$(CURDIR)/$(CLI) -DDENSIMO_BUILD_UI=ON
	$(CMAKE) --build --preset windows

# The Wine prefix is made once before the tests start: two programs starting
# together in a new prefix race each other to create it.
WINE_ENV := WINEPREFIX=$(CURDIR)/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
test-windows: windows-build
	$(WINE_ENV) wineboot --init
	$(WINE_ENV) wineserver --wait
	$(CTEST) --preset windows

# Both programs, the clerk's readme, manual and licence in a reproducible
# zip under build/.
WINDOWS_VERSION = $$(build/dev/cli/densimo-cli --version | cut -d' ' -f2)
windows-zip: windows-build
	tools/windows-zip.sh build/windows/ui/Densimo.exe build/windows/cli/densimo-cli.exe \
	  $(WINDOWS_VERSION) build

# The installers (wixl), reproducible, under build/: per user (no
# administrator's rights), then per machine (-allusers).
windows-msi: windows-build
	for scope in perUser perMachine; do \
	  tools/windows-msi.sh build/windows/ui/Densimo.exe build/windows/cli/densimo-cli.exe \
	    $(WINDOWS_VERSION) build $$scope || exit 1; \
	done

# The real Densimo.exe under Wine on Xvfb: main window, warning box, About
# box and volume window at 96 and 144 dpi, the sample and lab windows, all
# of them again on a dark desktop (*-96-dark.png), and the test report's
# printed page, in build/screenshots/windows/.
windows-screenshots: windows-build
	$(WINE_ENV) tools/windows-screenshots.sh build/windows/ui/Densimo.exe build/screenshots/windows \
	  build/windows/tests/win32_window_test.exe

# What a clerk meets after the per-user installer, in a Wine prefix of its
# own: the Start-menu entries, and the readme from the zip in Notepad.
windows-install-screenshots: windows-msi windows-zip
	rm -rf build/install-prefix build/install-readme && mkdir -p build/install-readme
	python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
	  build/densimo-$(WINDOWS_VERSION)-windows-x86_64.zip build/install-readme
	WINEPREFIX=$(CURDIR)/build/install-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
	  tools/windows-install-screenshots.sh build/densimo-$(WINDOWS_VERSION)-windows-x86_64.msi \
	  build/install-readme/*/はじめにお読みください.txt build/screenshots/windows

bench-build: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release

# Google Benchmark's figures, then batch against its yardsticks in paired
# runs with the ratios (BEFORE=path/to/an/earlier/densimo-cli adds that build).
bench: bench-build
	./tools/install-deps.sh time
	build/release/bench/densimo_bench
	build/release/bench/densimo_sweep
	tools/bench-batch.py build/release $(if $(BEFORE),--before $(BEFORE))

# Every input each table accepts, through the whole procedure: figures printed.
sweep: bench-build
	build/release/bench/densimo_sweep

# The sweep as a test: fails when any table's figures move from the stored
# bench/sweep_figures.txt (release build).
sweep-test: bench-build
	$(CTEST) --preset release -R '^sweep$$'

# The printable HTML tables through the W3C Nu checker (Java and npm's vnu-jar).
html-check: build
	@command -v java >/dev/null || ./tools/install-deps.sh default-jre-headless
	@command -v npm >/dev/null || ./tools/install-deps.sh npm
	tools/check-html.sh $(CLI)

# libFuzzer on the procedure and on batch input, FUZZ_SECONDS each (clang).
FUZZ_SECONDS ?= 60
fuzz: deps
	./tools/install-deps.sh clang libclang-rt-14-dev
	$(CMAKE) --preset fuzz
	$(CMAKE) --build --preset fuzz
	tools/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

# clang-tidy over every source of ours (needs the dev build's compile commands).
tidy: build
	./tools/install-deps.sh clang-tidy
	tools/run-tidy.sh build/dev build/release

# A Debian package with computed dependencies, checked; byte for byte the
# same from the same sources (every date SOURCE_DATE_EPOCH, default the last
# commit's time).
package: build
	./tools/install-deps.sh lintian
	rm -f build/dev/densimo_*.deb
	cd build/dev && SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct)} cpack -G DEB
	tools/check-package.sh build/dev/densimo_*.deb

# Pictures of the real program under Xvfb, in build/screenshots/.
screenshots: build
	./tools/install-deps.sh xvfb xauth xdotool imagemagick qt6-gtk-platformtheme poppler-utils
	tools/screenshots.sh build/dev/ui/densimo build/screenshots

# The window with IPAPGothic hidden and each stand-in face, in build/screenshots/fonts/.
font-screenshots: build
	./tools/install-deps.sh xvfb xauth xdotool imagemagick
	tools/font-screenshots.sh build/dev/ui/densimo build/screenshots

# The printable 1B table through Chromium's print to PDF: PNGs of its first pages.
table-screenshot: build
	./tools/install-deps.sh chromium poppler-utils
	tools/table-screenshot.sh build/dev/cli/densimo-cli build/screenshots

# The Japanese user's manual through Chromium's print to PDF: a PNG of its first page.
manual-screenshot: deps
	./tools/install-deps.sh chromium poppler-utils
	tools/manual-screenshot.sh doc/manual-ja.html build/screenshots

# Start-up to the shown window, each window beside a bare dialog of its
# toolkit in paired runs: the Qt window (release build) on Xvfb, Densimo.exe
# under Wine on Xvfb (a prefix of its own in build/). RUNS pairs (default 9).
startup-time: bench-build windows-build
	./tools/install-deps.sh xvfb xauth xdotool x11-utils
	tools/startup-time.sh --qt build/release/ui/densimo build/release/bench/densimo_bare_dialog \
	  --win32 build/windows/ui/Densimo.exe build/windows/bench/DensimoBareDialog.exe build/startup-wineprefix

# Redraws the icon and logo pictures in ui/res.
art: build
	$(CMAKE) --build --preset dev --target densimo_render_art
	QT_QPA_PLATFORM=offscreen build/dev/ui/densimo_render_art ui/res

FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
format:
	clang-format -i $(FORMAT_FILES)

format-check:
	clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf build
