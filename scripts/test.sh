#!/usr/bin/env bash
# Builds everything and runs every test: once optimised (with the full Z80
# exerciser run), once under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Debian package made from the optimised build (scripts/test_package.sh),
# the Windows programs under wine (scripts/test_windows.sh), the page in
# headless Chromium (scripts/test_web.sh), then bounded fuzzing runs of every
# fuzz target.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/deps.sh" || exit 1
jobs=$(nproc)
passed=0
failed=0
skipped=0
status=0

. "$top/scripts/ctest_counts.sh"

# Runs a build's ctest suite and adds its counts.
run_ctest() {
  local dir=$1 log p f s
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 1200 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  if read -r p f s < <(ctest_counts "$log"); then
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
  else
    # Stopped before its summary: the suite as a whole failed.
    first_error "$log"
    failed=$((failed + 1))
    status=1
  fi
  rm -f "$log"
  [ "$rc" -eq 0 ] || status=1
}

# Adds the counts of a stage's last line, "NAME: N passed, N failed, N
# skipped"; a stage that printed none has failed.
add_stage_counts() {
  local name=$1 log=$2 line p f s
  line=$(grep -E "^$name: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped\$" "$log" | tail -n 1)
  if [ -n "$line" ]; then
    read -r p f s < <(sed -E "s/^$name: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped\$/\\1 \\2 \\3/" <<<"$line")
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
  else
    failed=$((failed + 1))
    status=1
  fi
}

# Runs a stage script on the optimised build, shows its output and adds the
# counts of its last line (see add_stage_counts).
run_stage() {
  local name=$1 script=$2 log
  log=$(mktemp)
  "$script" "$top/build" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  add_stage_counts "$name" "$log"
  rm -f "$log"
}

build() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

# A build that fails runs none of its tests: it counts as one failure, so
# the last line never reads "0 failed" after it.
build_failed() {
  echo "$1: FAILED"
  failed=$((failed + 1))
  status=1
}

echo "== optimised build"
if build build -DCMAKE_BUILD_TYPE=Release; then run_ctest build; else build_failed "optimised build"; fi

echo "== sanitizer build"
# At -O1, which the sanitizers' own documentation recommends: every check is
# the same, the instrumented code compiles in about half the time of -O2 (the
# largest share of the whole command on 2 cores), and the optimised build
# already runs the same tests at full optimisation.
if build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DKUV_SANITIZE=ON; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan
else
  build_failed "sanitizer build"
fi

echo "== the Debian package"
# Made from the optimised build, unpacked and played.
run_stage package "$top/scripts/test_package.sh"

echo "== the Windows programs under wine"
# Compared with the optimised native build; its last line carries the counts.
run_stage windows "$top/scripts/test_windows.sh"

echo "== the page in headless Chromium"
# Compared with the optimised native build's headless runner.
run_stage web "$top/scripts/test_web.sh"

echo "== fuzzing"
# Bounded libFuzzer runs of every target from its committed seeds, side by
# side; new inputs go to scratch directories so the seeds stay as they are.
# A crash or a broken promise fails the command and leaves the input that
# caused it in build-fuzz/. The targets may work in private directories of
# their own, hence absolute paths.
fuzz_targets=(rom_loader sound_prom save_state machine_state z80_script headless_options
  kuvpac_options format_text movie_reader)
fuzz_seconds=30
fuzz_scratch=$(mktemp -d)
if CC=clang CXX=clang++ cmake -S "$top" -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKUV_FUZZ=ON -DKUV_SANITIZE=ON -DKUV_TESTS=OFF -DKUV_BENCH=OFF -DKUV_SDL=OFF >/dev/null &&
  cmake --build build-fuzz -j"$jobs" --target "${fuzz_targets[@]/#/fuzz_}"; then
  fuzz_pids=()
  for t in "${fuzz_targets[@]}"; do
    mkdir -p "$fuzz_scratch/$t"
    dict=()
    [ -f "$top/fuzz/$t.dict" ] && dict=(-dict="$top/fuzz/$t.dict")
    rm -f "build-fuzz/$t-"crash-* "build-fuzz/$t-"timeout-* "build-fuzz/$t-"oom-*
    "$top/build-fuzz/bin/fuzz_$t" -max_total_time=$fuzz_seconds -timeout=10 "${dict[@]}" \
      -artifact_prefix="$top/build-fuzz/$t-" "$fuzz_scratch/$t" "$top/fuzz/corpus/$t" \
      >"build-fuzz/$t.log" 2>&1 &
    fuzz_pids+=($!)
  done
  for i in "${!fuzz_targets[@]}"; do
    t=${fuzz_targets[$i]}
    log="build-fuzz/$t.log"
    if wait "${fuzz_pids[$i]}"; then
      coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
      echo "fuzz_$t: no fault in $fuzz_seconds s ($(grep -c 'NEW' "$log") new inputs, $coverage)"
      passed=$((passed + 1))
    else
      tail -n 40 "$log"
      artifact=$(grep -oE 'Test unit written to .*' "$log" | tail -n 1 | sed 's/^Test unit written to //')
      echo "fuzz_$t: FAILED${artifact:+, the input is $artifact}"
      failed=$((failed + 1))
      status=1
    fi
  done
else
  echo "fuzzing build: FAILED"
  failed=$((failed + ${#fuzz_targets[@]}))
  status=1
fi
rm -rf "$fuzz_scratch"

if [ "$skipped" -gt 0 ]; then
  echo "tests: $passed passed, $failed failed, $skipped skipped"
else
  echo "tests: $passed passed, $failed failed"
fi
exit $status
