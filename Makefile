# The two set-up-and-go commands: `make run` and `make test`. Both install
# whatever Debian packages are missing, configure and build first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FILE ?=
# Warnings fail the build (the tree builds clean with the Debian compiler).
WERROR ?= ON
# `make test SANITIZE=OFF` leaves out the sanitizer build and its tests.
SANITIZE ?= ON
JOBS ?= $(shell nproc)
# locales-all: the decimal-comma locales the number-text tests switch to.
# libsuitesparse-dev: COLAMD, the pivot order of the sparse factorisation.
# qt6-base-dev: the desktop program voq (Qt 6 Widgets, with QtTest for its
# window tests); fonts-dejavu-core: the font the windows and their offscreen
# tests draw text in; poppler-utils: pdftotext and pdftoppm, which read the
# printed PDF pages back in the print tests; texlive-latex-base and
# texlive-fonts-recommended: pdflatex with the packages and Times fonts of
# the LaTeX report's preamble, which the report's tests typeset. lld: the
# faster linker (CMake uses it when installed). xvfb, openbox, xdotool,
# x11-apps (xwd), x11-utils (xprop, xwininfo) and xclip: the end-to-end
# check of the desktop program in a real X server (tools/gui_end_to_end.sh).
# libemf2svg-dev and libwmf-dev: the metafile pictures of old documents
# (enhanced and Windows metafiles), played as SVG on screen and paper.
# clang-14 and libclang-rt-14-dev: the compiler and sanitizer runtimes of
# the sanitizer build (and of `make fuzz`).
PACKAGES := cmake ninja-build g++ clang-14 libclang-rt-14-dev make libgtest-dev libgmock-dev libbenchmark-dev \
  ccache locales-all \
  libsuitesparse-dev qt6-base-dev libgl-dev fonts-dejavu-core poppler-utils lld \
  texlive-latex-base texlive-fonts-recommended xvfb openbox xdotool x11-apps x11-utils xclip \
  libjpeg62-turbo-dev qt6-svg-dev libqt6opengl6-dev libgl1-mesa-dri \
  libemf2svg-dev libwmf-dev

# Every test run: the comma-locale tests must run, not skip; an allocation
# the sanitizer cannot serve fails as it does in a normal build (the handle
# tests ask for more than it will ever give); undefined behaviour stops the
# program with its stack.
TEST_ENV := VOQ_REQUIRE_COMMA_LOCALE=1 QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=allocator_may_return_null=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: run test test-release test-gui test-shuffled test-bench test-jitter test-asan build-asan build deps configure \
  bench fuzz clean test-seams

# Installs with apt-get (through sudo unless root) only the packages that
# are missing, so a prepared machine goes on at once.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi

# Configured every time (it takes a second), so a changed option reaches an
# existing build folder too. The benchmarks build with the rest; `make bench`
# runs them.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOQ_WERROR=$(WERROR) -DVOQ_BUILD_BENCH=ON

build: configure
	cmake --build $(BUILD)

# Only the program it runs: a fresh clone need not build every test first.
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY) the desktop program
# cannot open a window: the example is solved by voq-solve instead.
run: configure
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "No display (DISPLAY and WAYLAND_DISPLAY unset): solving the example with voq-solve instead of opening voq."; \
	  cmake --build $(BUILD) --target voq-solve && \
	  $(BUILD)/voq-solve $(or $(FILE),examples/wall_heat_loss.txt); \
	else \
	  cmake --build $(BUILD) --target voq && \
	  $(BUILD)/voq $(or $(FILE),examples/wall_heat_loss.txt); \
	fi

# Every check, in this order, stopping at the first failure; .ci/run runs
# the same targets as timed phases, the sanitizer build beside the tests.
test: build
	@$(MAKE) --no-print-directory test-release
	@$(MAKE) --no-print-directory test-gui
	@$(MAKE) --no-print-directory test-shuffled SHUFFLE_BINARIES='$(JITTER_LEFT_OUT)'
	@$(MAKE) --no-print-directory test-bench
	@$(MAKE) --no-print-directory test-jitter JITTER_SHUFFLE=1
ifeq ($(SANITIZE),ON)
	@$(MAKE) --no-print-directory test-asan
endif

# The Release build's tests, each test its own process.
test-release: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j$(JOBS) --timeout 300

# The built program driven by keys in Xvfb with a window manager; its
# screenshots go to $(BUILD)/test_output/gui. It stops what it starts and
# fails with the window or the text it waited for in vain. Every step waits
# for the state it needs (the window that must take the keys active, the
# text the editor holds), so it runs the same on a loaded 2-core machine.
test-gui: build
	timeout 300 tools/gui_end_to_end.sh $(BUILD) $(BUILD)/test_output/gui

# Each test binary once more in one process, its tests in a random order, so
# a test that leans on another's leftovers fails. The seed is printed and
# changes from run to run: --gtest_random_seed=SEED repeats the order.
# `make test` and CI shuffle here only the binaries test-jitter leaves out
# (SHUFFLE_BINARIES); test-jitter runs the others in a shuffled order under
# its seeds (JITTER_SHUFFLE=1), so each binary has one shuffled run, not a
# second pass of its own. A binary runs in SHUFFLE_SHARDS shards, so its
# waits (the window tests wait for a display, a socket, a time limit) do
# not hold the phase up; JOBS shards run at once, the largest binaries'
# first. A failing shard's output is shown whole.
SHUFFLE_BINARIES ?= $(notdir $(wildcard $(BUILD)/test_*))
SHUFFLE_SHARDS ?= 2
test-shuffled: build
	@cd $(BUILD) && seed=$$(( $$(date +%s) % 99999 + 1 )); \
	echo "== shuffled with --gtest_shuffle --gtest_random_seed=$$seed"; \
	logs=$$(mktemp -d); \
	for t in $$(ls -Sd $(SHUFFLE_BINARIES)); do [ -f "$$t" ] && [ -x "$$t" ] && \
	  for k in $$(seq 0 $$(($(SHUFFLE_SHARDS) - 1))); do echo "$$t $$k"; done; done | \
	  $(TEST_ENV) GTEST_TOTAL_SHARDS=$(SHUFFLE_SHARDS) xargs -P $(JOBS) -L1 \
	  sh -c 'if GTEST_SHARD_INDEX=$$1 ./$$0 --gtest_shuffle --gtest_random_seed='$$seed' \
	    --gtest_brief=1 > '$$logs'/$$0.$$1.log 2>&1; then echo "   $$0 shard $$1: passed"; \
	    else echo "== $$0 shard $$1 failed (GTEST_TOTAL_SHARDS=$(SHUFFLE_SHARDS) GTEST_SHARD_INDEX=$$1):"; \
	    cat '$$logs'/$$0.$$1.log; exit 1; fi'; \
	status=$$?; rm -rf "$$logs"; exit $$status

# The tests again, built with clang, AddressSanitizer (with its leak check)
# and UndefinedBehaviorSanitizer: the engine lightly optimised (-O1), the
# test code and the Qt front end not at all (-O0), line tables only (-g1:
# the stacks still name file and line). Each test binary runs as one process
# (test_voq_solve and test_shell in shards), since every sanitizer process
# pays its start and its leak check at exit; a leak is still reported when
# the process ends.
# clang rather than g++: the whole tree must compile with clang as well,
# which the g++ builds cannot show (a constant initialisation g++ takes and
# clang refuses would stop `make fuzz` unseen), and clang compiles the
# instrumented code in half g++'s time (g++'s UBSan at -O1 doubles its
# compile time). Warnings stop it as they stop the g++ build (-Wall -Wextra
# come from CMakeLists.txt): clang finds some g++ lets pass, such as a
# constant nothing reads or a type declared as a class and defined as a
# struct.
# The test code leaves out two of UBSan's checks, null and alignment: at
# -O0 they guard every member access and cost compile time, while a null
# dereference still stops the test with AddressSanitizer's report and a
# misaligned read is no fault on this processor. The engine and the front
# end keep both.
SANITIZE_CC ?= clang-14
SANITIZE_CXX ?= clang++-14
# A folder configured with another compiler is configured afresh: CMake
# would otherwise drop every option given here along with the old cache and
# build without the sanitizers.
build-asan: deps
	@cache=$(ASAN_BUILD)/CMakeCache.txt; want=$$(command -v $(SANITIZE_CXX)); \
	if [ -f "$$cache" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$$want" "$$cache"; then \
	  echo "$(ASAN_BUILD) was configured with another compiler: configuring it afresh"; \
	  rm -rf "$$cache" $(ASAN_BUILD)/CMakeFiles; \
	fi
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
	  -DCMAKE_C_COMPILER=$(SANITIZE_CC) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) \
	  -DVOQ_TEST_OPTIMIZATION=-O0 -DVOQ_FRONT_END_OPTIMIZATION=-O0 \
	  -DVOQ_WERROR=$(WERROR) -DVOQ_SANITIZE=address,undefined -DVOQ_TEST_NO_SANITIZE=null,alignment
	cmake --build $(ASAN_BUILD)

test-asan: build-asan
	cd $(ASAN_BUILD) && $(TEST_ENV) ctest --output-on-failure -j$(JOBS) --timeout 1800

# The libFuzzer harnesses (fuzz/), each run for FUZZ_SECONDS with
# FUZZ_JOBS processes, in build-fuzz/ (clang, AddressSanitizer, UBSan). Not
# part of `make test`. The grown corpus stays in build-fuzz/corpus; crashes,
# timeouts and leaks are written to build-fuzz/findings. Warnings are the
# Debian gcc build's to police; clang's own do not stop the fuzzing.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 3
FUZZ_CXX ?= clang++-14
FUZZ_FLAGS = -max_total_time=$(FUZZ_SECONDS) -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) \
  -rss_limit_mb=2048 -artifact_prefix=$(abspath $(FUZZ_BUILD))/findings/

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
	  -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DVOQ_SANITIZE=address,undefined -DVOQ_BUILD_FUZZ=ON \
	  -DVOQ_BUILD_TESTS=OFF -DVOQ_WERROR=OFF
	cmake --build $(FUZZ_BUILD) --target fuzz_equations fuzz_number_text fuzz_documents fuzz_rtf make_document_seeds
	mkdir -p $(FUZZ_BUILD)/corpus/equations $(FUZZ_BUILD)/corpus/number_text $(FUZZ_BUILD)/corpus/documents \
	  $(FUZZ_BUILD)/corpus/rtf \
	  $(FUZZ_BUILD)/findings $(FUZZ_BUILD)/logs
	$(FUZZ_BUILD)/make_document_seeds $(FUZZ_BUILD)/seeds/documents $(CURDIR)
	cd $(FUZZ_BUILD)/logs && ASAN_OPTIONS=allocator_may_return_null=1 ../fuzz_equations $(FUZZ_FLAGS) \
	  -max_len=8192 -timeout=20 ../corpus/equations $(CURDIR)/fuzz/regressions/equations \
	  $(CURDIR)/examples $(CURDIR)/tests/cases
	cd $(FUZZ_BUILD)/logs && ../fuzz_number_text $(FUZZ_FLAGS) -max_len=256 \
	  ../corpus/number_text $(CURDIR)/fuzz/regressions/number_text $(CURDIR)/fuzz/seeds/number_text
	cd $(FUZZ_BUILD)/logs && ASAN_OPTIONS=allocator_may_return_null=1 ../fuzz_documents $(FUZZ_FLAGS) \
	  -max_len=65536 -timeout=60 ../corpus/documents $(CURDIR)/fuzz/regressions/documents ../seeds/documents
	cd $(FUZZ_BUILD)/logs && ../fuzz_rtf $(FUZZ_FLAGS) -max_len=16384 -timeout=20 \
	  ../corpus/rtf $(CURDIR)/fuzz/regressions/rtf $(CURDIR)/fuzz/seeds/rtf

# Every benchmark once, as briefly as the library allows: a benchmark that
# crashes, hangs or reports an error (SkipWithError: a solve that failed, a
# text that did not compile) fails the run. Its times mean nothing. The
# desktop program's benchmarks (voq_desktop_bench, a Qt build) run offscreen.
test-bench: build
	@out=$$(mktemp); \
	timeout 600 $(BUILD)/voq_bench --benchmark_min_time=0.001 > "$$out" 2>&1; status=$$?; \
	if [ $$status -ne 0 ]; then tail -20 "$$out"; echo "voq_bench stopped with status $$status"; fi; \
	if [ -x $(BUILD)/voq_desktop_bench ]; then \
	  desk=$$(mktemp); \
	  QT_QPA_PLATFORM=offscreen timeout 600 $(BUILD)/voq_desktop_bench --benchmark_min_time=0.001 > "$$desk" 2>&1; \
	  dstatus=$$?; cat "$$desk" >> "$$out"; rm -f "$$desk"; \
	  if [ $$dstatus -ne 0 ]; then \
	    tail -20 "$$out"; echo "voq_desktop_bench stopped with status $$dstatus"; status=1; \
	  fi; \
	fi; \
	echo "benchmarks run: $$(grep -c '^BM_' "$$out")"; \
	if grep -E 'ERROR OCCURRED' "$$out"; then status=1; fi; \
	rm -f "$$out"; exit $$status

# The test binaries again, each in one process, under a maths library whose
# double functions (exp, log, pow, sin, ...) answer one unit in the last
# place off this machine's, as another processor's or C library's do
# (tools/libm_jitter.c, preloaded; JITTER_LONG=1 moves the long double ones
# too). An answer whose status changes with the last bits fails here on
# every machine, not only on the one whose processor picks other code. The
# window tests (test_shell, JITTER_LEFT_OUT) are left out for their time;
# run them by hand with JITTER_BINARIES=test_shell. A binary runs in
# JITTER_SHARDS shards of its tests, so the largest does not hold the phase
# up; a shard's seeds run one after another, since a test writes its output
# under a fixed name. JITTER_SHUFFLE=1 (as `make test` and CI run it) puts
# each run's tests in a random order too, its seed printed, and stands for
# those binaries' shuffled run. JOBS shards run at once, the largest
# binaries' first. A failing shard's output is shown whole, with the seeds
# that repeat it.
JITTER_SEEDS ?= 1 2
JITTER_LONG ?= 0
JITTER_SHARDS ?= 2
JITTER_SHUFFLE ?= 0
JITTER_LEFT_OUT := test_shell
JITTER_BINARIES ?= $(filter-out $(JITTER_LEFT_OUT),$(notdir $(wildcard $(BUILD)/test_*)))
test-jitter: build
	@cd $(BUILD) && logs=$$(mktemp -d); \
	order=$(if $(filter 1,$(JITTER_SHUFFLE)),"--gtest_shuffle --gtest_random_seed=$$(( $$(date +%s) % 99999 + 1 ))",""); \
	echo "== under other last bits, seeds $(JITTER_SEEDS)$(if $(filter 1,$(JITTER_LONG)), (long double too),) $$order"; \
	for t in $$(ls -Sd $(JITTER_BINARIES)); do [ -f "$$t" ] && [ -x "$$t" ] && \
	  for k in $$(seq 0 $$(($(JITTER_SHARDS) - 1))); do echo "$$t $$k"; done; done | \
	  $(TEST_ENV) LIBM_JITTER_LONG=$(JITTER_LONG) GTEST_TOTAL_SHARDS=$(JITTER_SHARDS) xargs -P $(JOBS) -L1 \
	  sh -c 'for s in $(JITTER_SEEDS); do \
	    if GTEST_SHARD_INDEX=$$1 LD_PRELOAD=$$PWD/libvoq_libm_jitter.so LIBM_JITTER_SEED=$$s \
	      ./$$0 --gtest_brief=1 '"$$order"' > '$$logs'/$$0.$$1.log 2>&1; then \
	      echo "   $$0 shard $$1 seed $$s: passed"; \
	    else echo "== $$0 shard $$1 failed under seed $$s (make test-jitter JITTER_SEEDS=$$s JITTER_BINARIES=$$0,"; \
	      echo "   GTEST_TOTAL_SHARDS=$(JITTER_SHARDS) GTEST_SHARD_INDEX=$$1, '"$$order"'):"; \
	      cat '$$logs'/$$0.$$1.log; exit 1; fi; done'; \
	status=$$?; rm -rf "$$logs"; exit $$status

# Each seam the program installs removed alone, in a scratch copy of its
# file: a test must fail in order and shuffled (tools/seam_removal_check.py).
# Not part of `make test`: CI runs it on demand. SEAM_LANES removals at
# once; SEAM_ONLY keeps the installs whose "file:line seam" matches it.
SEAM_LANES ?= 1
SEAM_ONLY ?=
test-seams: build
	tools/seam_removal_check.py --build $(BUILD) -j $(SEAM_LANES) --only '$(SEAM_ONLY)'

bench: configure
	cmake --build $(BUILD) --target voq_bench
	$(BUILD)/voq_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(CLANG_BUILD)
