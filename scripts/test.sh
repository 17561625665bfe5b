#!/usr/bin/env bash
# Builds everything and runs every test: once optimised (with the full Z80
# exerciser run), once under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows programs under wine (scripts/test_windows.sh), then a bounded
# fuzzing run of the ROM loader.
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
  fi
  rm -f "$log"
  [ "$rc" -eq 0 ] || status=1
}

build() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

echo "== optimised build"
if build build -DCMAKE_BUILD_TYPE=Release; then run_ctest build; else status=1; fi

echo "== sanitizer build"
if build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUV_SANITIZE=ON; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan
else
  status=1
fi

echo "== the Windows programs under wine"
# Compared with the optimised native build; its last line carries the counts.
windows_log=$(mktemp)
"$top/scripts/test_windows.sh" "$top/build" 2>&1 | tee "$windows_log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
line=$(grep -E '^windows: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' "$windows_log" | tail -n 1)
if [ -n "$line" ]; then
  read -r p f s < <(sed -E 's/^windows: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/' <<<"$line")
  passed=$((passed + p))
  failed=$((failed + f))
  skipped=$((skipped + s))
else
  failed=$((failed + 1))
  status=1
fi
rm -f "$windows_log"

echo "== fuzzing the ROM loader"
# A bounded libFuzzer run from the committed seeds; new inputs go to a
# scratch directory so the seeds stay as they are. A crash fails the command.
# The target works in a private directory of its own, hence absolute paths.
fuzz_corpus=$(mktemp -d)
if CC=clang CXX=clang++ cmake -S "$top" -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKUV_FUZZ=ON -DKUV_SANITIZE=ON -DKUV_TESTS=OFF -DKUV_BENCH=OFF -DKUV_SDL=OFF >/dev/null &&
  cmake --build build-fuzz -j"$jobs" --target fuzz_rom_loader &&
  "$top/build-fuzz/bin/fuzz_rom_loader" -max_total_time=30 -timeout=10 \
    -dict="$top/fuzz/pac.dict" -artifact_prefix="$top/build-fuzz/" \
    "$fuzz_corpus" "$top/fuzz/corpus" >build-fuzz/fuzz.log 2>&1; then
  echo "fuzz_rom_loader: no fault in 30 s ($(grep -c 'NEW' build-fuzz/fuzz.log) new inputs)"
  passed=$((passed + 1))
else
  tail -n 40 build-fuzz/fuzz.log 2>/dev/null
  echo "fuzz_rom_loader: FAILED"
  failed=$((failed + 1))
  status=1
fi
rm -rf "$fuzz_corpus"

if [ "$skipped" -gt 0 ]; then
  echo "tests: $passed passed, $failed failed, $skipped skipped"
else
  echo "tests: $passed passed, $failed failed"
fi
exit $status
