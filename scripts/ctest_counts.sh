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

# first_error LOG prints the first error line of a ctest run that stopped
# before its summary, with the lines that give its reason (the program and
# "Result: ..." of a test list that could not be read).
first_error() {
  local line
  line=$(grep -n -m 1 -E '(^CMake Error|[Ee]rror)' "$1" | cut -d: -f1)
  if [ -n "$line" ]; then
    echo "first error (line $line of the ctest output):"
    sed -n "${line},$((line + 8))p" "$1"
  else
    echo "ctest stopped before its summary without an error line"
  fi
}
