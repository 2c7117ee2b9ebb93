# Two commands set everything up on a fresh Debian 12 machine:
#   make test   install what is missing, configure, build, check every source
#               with clang's front end, run every test
#   make run    the same set-up, then the game on its sample content
# and, for maintainers:
#   make bench  optimised build running the benchmarks under bench/
#   make fuzz   clang build running every libFuzzer target for FUZZ_SECONDS
#   make tsan-promo  the promotion's tests (its workers) under ThreadSanitizer
#   make soak   a random player against the sanitized game, its promotion against a
#               local host that at times misbehaves (SOAK_SEEDS, SOAK_FRAMES)

JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SOAK_SEEDS   ?= 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
SOAK_FRAMES  ?= 36000
GENERATOR    := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

# A fresh clone in any folder reuses the compiler cache.
export CCACHE_BASEDIR   := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_DIR       ?= $(HOME)/.cache/ccache

CMAKE = cmake -G "$(GENERATOR)" -S . -Wno-dev

.PHONY: deps test run bench fuzz tsan-promo soak clean

deps:
	@scripts/install-deps

build/test/CMakeCache.txt: | deps
	$(CMAKE) -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DVIZ_SANITIZE=ON -DVIZ_TESTS=ON

# Every translation unit also passes clang's front end (the fuzz build's
# compiler), checked again only where it changed.
test: deps build/test/CMakeCache.txt
	cmake --build build/test -j $(JOBS)
	scripts/clang-check build/test --jobs $(JOBS)
	cd build/test && ctest -j $(JOBS) --output-on-failure

build/run/CMakeCache.txt: | deps
	$(CMAKE) -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIZ_TESTS=OFF

run: deps build/run/CMakeCache.txt
	cmake --build build/run -j $(JOBS) --target cookgame
	scripts/run-game build/run/app/cookgame

build/bench/CMakeCache.txt: | deps
	$(CMAKE) -B build/bench -DCMAKE_BUILD_TYPE=Release -DVIZ_TESTS=ON -DVIZ_BENCH=ON

bench: deps build/bench/CMakeCache.txt
	cmake --build build/bench -j $(JOBS)
	scripts/run-benchmarks build/bench/bench

build/fuzz/CMakeCache.txt: | deps
	CC=clang CXX=clang++ $(CMAKE) -B build/fuzz -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVIZ_FUZZ=ON -DVIZ_TESTS=ON

fuzz: deps build/fuzz/CMakeCache.txt
	cmake --build build/fuzz -j $(JOBS)
	scripts/run-fuzzers build/fuzz/tests/fuzz $(FUZZ_SECONDS)

# ThreadSanitizer cannot share a build with AddressSanitizer: a build of its own.
build/tsan/CMakeCache.txt: | deps
	$(CMAKE) -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DVIZ_SANITIZE=OFF -DVIZ_TESTS=ON \
	    -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread

# The host cases run cookgame of this build: its requests run under
# ThreadSanitizer as well.
tsan-promo: deps build/tsan/CMakeCache.txt
	cmake --build build/tsan -j $(JOBS) --target promo_tests cookgame
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	    EGL_PLATFORM=surfaceless SDL_VIDEODRIVER=dummy \
	    SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null build/tsan/tests/promo_tests

# The random player on the sanitized build of make test, a seed a core.
soak: deps build/test/CMakeCache.txt
	cmake --build build/test -j $(JOBS) --target cookgame soakplayer
	scripts/soak --build build/test --seeds "$(SOAK_SEEDS)" --frames $(SOAK_FRAMES) --jobs $(JOBS)

clean:
	rm -rf build
