# The two commands that matter: `make run` and `make test`. Both set up
# what is missing first; when everything is there, neither touches the
# package manager. `make web-run` serves the browser version.
BUILD ?= build
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_SITE = $(abspath $(WEB_BUILD))/site
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 4)
# Configure output without the progress lines; warnings still show. CMake
# writes its warnings and errors to standard error, so configuring sends
# standard output (its "Configuring done" lines) away too.
CMAKE_QUIET = --log-level=WARNING
# A build says what it compiles and what goes wrong, not which folder the
# build tool's own sub-makes enter (the targets' "Built target" lines are
# off in CMakeLists.txt).
MAKEFLAGS += --no-print-directory

.PHONY: book book-check all deps test-deps configure build run test web web-deps web-build web-run bench bench-build golden install package dist-build clean

all: build

# The game needs a compiler, CMake, SDL2 and libpng. The installer runs only
# when configuring fails, so a user whose libraries are there (installed any
# way at all, no root needed) just builds. $(call configure_in,FOLDER,OPTIONS)
configure_in = cmake -S . -B $(1) $(2) $(CMAKE_FLAGS) $(CMAKE_QUIET) >/dev/null || \
  { echo "make: configuring failed; installing what is missing"; scripts/install-deps.sh && \
    cmake -S . -B $(1) $(2) $(CMAKE_FLAGS) $(CMAKE_QUIET) >/dev/null; }

configure:
	@$(call configure_in,$(BUILD),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE))

build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target trivola4

run: build
	@./$(BUILD)/trivola4

deps:
	@scripts/install-deps.sh

# The test tools (GoogleTest, Xvfb, xdotool, the X client libraries,
# valgrind, and for the browser tests Emscripten, Chromium and Playwright)
# are looked for first and installed only when one is missing.
test-deps:
	@scripts/install-deps.sh --test

# The browser tests are among the tests: the site is built first.
test: test-deps web-build
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTRIVOLA_TESTS=ON -DTRIVOLA_WEB_SITE=$(WEB_SITE) $(CMAKE_FLAGS) $(CMAKE_QUIET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# make web: the browser version, a static site in $(WEB_BUILD)/site/ that
# any static file server can host at any path; make web-run serves it on
# localhost. Debian's Emscripten finds its own JavaScript modules through
# NODE_PATH.
web: web-deps web-build

web-deps:
	@scripts/install-deps.sh --web

web-build: export NODE_PATH := $(if $(NODE_PATH),$(NODE_PATH):,)/usr/share/nodejs
# The native program and icon tool draw the site's first frame and icons;
# the options tool lists the modes the page offers.
# Emscripten's CMake toolchain is named here rather than through emcmake,
# which does the same and prints its whole command line on every build.
web-build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target trivola4 trivola_make_icon trivola_page_options
	@cmake -S . -B $(WEB_BUILD) -DTRIVOLA_WEB=ON -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE="$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
	  -DTRIVOLA_HOST_BUILD=$(abspath $(BUILD)) $(CMAKE_QUIET) >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "web: the site is in $(WEB_BUILD)/site/"

web-run: web
	@node scripts/serve-site.mjs $(WEB_BUILD)/site $(WEB_PORT)

# make bench: builds and runs every benchmark and prints one table (about
# two minutes: docs/PERFORMANCE.md); it fails when a goal is missed by far.
# BENCH_ARGS=--quick for a short run (CI runs that). bench-build only builds.
bench: bench-build
	@$(BUILD)-bench/bench/run_all $(BENCH_ARGS)

bench-build:
	@scripts/install-deps.sh --bench
	@$(MAKE) web-build
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DTRIVOLA_BENCH=ON -DTRIVOLA_TESTS=OFF -DTRIVOLA_WEB_SITE=$(WEB_SITE) $(CMAKE_FLAGS) $(CMAKE_QUIET)
	@cmake --build $(BUILD)-bench -j $(JOBS)

# make install [PREFIX=/usr/local] [DESTDIR=]: installs the program, its menu
# entry, icons, manual page and documents. make package: a .deb, left in
# build-dist/. Both build in build-dist/, linking the system's shared
# libraries, as distributions require; the build/ that make run and make test
# use links libpng, zlib and the C++ runtime statically. This build is also
# hardened as Debian's packages are (cmake/hardening.cmake).
PREFIX ?= /usr/local
DIST_BUILD ?= $(BUILD)-dist
DIST_FLAGS = -DCMAKE_BUILD_TYPE=Release -DTRIVOLA_STATIC_LINK=OFF -DTRIVOLA_HARDEN=ON -DTRIVOLA_TESTS=OFF

dist-build:
	@$(call configure_in,$(DIST_BUILD),$(DIST_FLAGS))
	@cmake --build $(DIST_BUILD) -j $(JOBS)

install: dist-build
	DESTDIR="$(DESTDIR)" cmake --install $(DIST_BUILD) --prefix "$(PREFIX)"

# CPack works the .deb's Depends out with dpkg-shlibdeps and file.
package: dist-build
	@command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null || scripts/install-deps.sh --package
	cd $(DIST_BUILD) && cpack

# Level 3's opening book, computed again by the game's own solver (6
# threads at most: the machine is shared; docs/PERFORMANCE.md says how
# long) and checked whole: every entry proven again, every position the
# computer can meet in the book's whole section present, or in its sparse
# section cheap enough for level 3's solver. BOOK_FIRST and BOOK_LAST are its
# first and last pieces of the whole section, BOOK_SPARSE_LAST and
# BOOK_SPARSE_COST the sparse section's last pieces and the positions its
# solver may need where the book has no entry (by default the book's own,
# game/book.h); BOOK_KNOWN=FILE keeps the entries of an earlier book
# (checked by book-check all the same), so that a longer book grows from a
# shorter one in minutes. BOOK_CHECK_FROM=P proves only the entries from P
# pieces on (the earlier ones cost the most).
BOOK_FIRST ?= 1
BOOK_LAST ?=
BOOK_SPARSE_LAST ?=
BOOK_SPARSE_COST ?=
BOOK_KNOWN ?=
BOOK_PARTS = $(if $(BOOK_LAST),--last $(BOOK_LAST)) $(if $(BOOK_SPARSE_LAST),--sparse-last $(BOOK_SPARSE_LAST)) \
  $(if $(BOOK_SPARSE_COST),--sparse-cost $(BOOK_SPARSE_COST))
book: configure
	@cmake --build $(BUILD) -j $(JOBS) --target trivola_make_book
	$(BUILD)/trivola_make_book --write game/book/level3.book.new --first $(BOOK_FIRST) $(BOOK_PARTS) --threads 6 \
	  $(if $(BOOK_KNOWN),--known $(BOOK_KNOWN))
	mv game/book/level3.book.new game/book/level3.book

book-check: configure
	@cmake --build $(BUILD) -j $(JOBS) --target trivola_make_book
	$(BUILD)/trivola_make_book --check game/book/level3.book $(BOOK_PARTS) --threads 6 \
	  $(if $(BOOK_CHECK_FROM),--check-from $(BOOK_CHECK_FROM))

# Rewrites the reference pictures after an intended change of a screen.
golden: build
	scripts/make-golden.sh $(BUILD)/trivola4 tests/golden

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(DIST_BUILD) $(WEB_BUILD)
