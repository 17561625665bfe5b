# shellcheck shell=bash
# Sourced by the test scripts. ctest_counts LOG prints "PASSED FAILED
# SKIPPED" from a ctest run's output, or nothing when the run printed no
# summary. ctest counts a case that skipped itself as passed in its
# "NN% tests passed, F tests failed out of T" line and names it
# "(Skipped)" in the list below it; here it counts as skipped only.
ctest_counts() {
  local line f t s
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  [ -n "$line" ] || return 0
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  s=$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$1")
  echo "$((t - f - s)) $f $s"
}
