# shellcheck shell=bash
# Sourced by the test stages that count their own checks (the package, the
# Windows programs). `stage=NAME` first; then count takes one "PASS ...",
# "FAIL ..." or "SKIP ..." line, and summary prints the stage's last line,
# "NAME: N passed, N failed, N skipped", which scripts/test.sh adds up.
passed=0
failed=0
skipped=0
status=0
summary() { echo "${stage:?}: $passed passed, $failed failed, $skipped skipped"; }
count() {
  echo "$1"
  case $1 in
    PASS*) passed=$((passed + 1)) ;;
    FAIL*) failed=$((failed + 1)); status=1 ;;
    SKIP*) skipped=$((skipped + 1)) ;;
  esac
}
