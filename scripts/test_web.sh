#!/usr/bin/env bash
# The browser stage of the tests: builds the page (scripts/build-web.sh),
# installs the pinned playwright-core (a driver only: it downloads no
# browser), unpacks kuvpac-web.zip and plays it in the system's headless
# Chromium, served on the loopback address, against the native headless
# runner of the build given (default build/). Then prints the stage's
# MEASURE lines: the step(6000) rate against the runner's --bench, the paced
# page's rate and main-thread share, the download's gzipped size and the
# stage's own time.
#
#   scripts/test_web.sh [NATIVE_BUILD]
#
# Where emscripten or Chromium cannot start, it says so in one line and
# counts the stage as skipped. Its last line is
# "web: N passed, N failed, N skipped".
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$top/build}" && pwd)
build=$top/build-web
started=$(date +%s)

finish() {
  echo "MEASURE web stage: $(($(date +%s) - started)) s"
  echo "web: $1 passed, $2 failed, $3 skipped"
  [ "$2" -eq 0 ]
  exit
}
skip() {
  echo "web: skipped: $1"
  finish 0 0 1
}

# The tools, installed where missing. emscripten brings node; npm comes
# with node on some machines and as its own package on others.
"$top/scripts/deps.sh" emscripten node-acorn || skip "emscripten cannot be installed"
command -v npm >/dev/null || "$top/scripts/deps.sh" npm || skip "npm cannot be installed"
# KUV_CHROMIUM names another browser executable (the stage's own check of
# what happens where the browser cannot start uses it).
if [ -z "${KUV_CHROMIUM:-}" ]; then
  command -v chromium >/dev/null || "$top/scripts/deps.sh" chromium || skip "Chromium cannot be installed"
  KUV_CHROMIUM=$(command -v chromium)
fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
probe=$(mktemp -d)
printf 'int main() { return 0; }\n' >"$probe/probe.c"
if ! why=$(cd "$probe" && emcc probe.c -o probe.js 2>&1); then
  rm -rf "$probe"
  skip "emscripten cannot start: $(printf '%s' "$why" | grep -m1 -v '^\s*$')"
fi
rm -rf "$probe"

for program in kuvpac-headless; do
  [ -x "$native/bin/$program" ] || { echo "web: no $native/bin/$program to compare with"; finish 0 1 0; }
done

echo "-- building the page"
if ! "$top/scripts/build-web.sh"; then
  echo "web: the page did not build"
  finish 0 1 0
fi
if ! cmp -s "$build/demo/PUCKMAN.PAC" "$native/demo/PUCKMAN.PAC"; then
  echo "web: the page's PUCKMAN.PAC is not the native build's"
  finish 0 1 0
fi

# playwright-core as the lock file pins it, installed once into the build
# tree: the source tree gets no node_modules.
node_dir=$build/node
driver=$node_dir/node_modules/playwright-core
if ! cmp -s "$top/tests/web/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$driver" ]; then
  echo "-- installing playwright-core"
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$top/tests/web/.npmrc" "$node_dir/"
  if ! (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >npm.log 2>&1); then
    tail -n 20 "$node_dir/npm.log"
    rm -f "$node_dir/package-lock.json"
    echo "web: playwright-core did not install"
    finish 0 1 0
  fi
fi

site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
(cd "$site" && cmake -E tar xf "$build/kuvpac-web.zip")
export KUV_WEB_SITE=$site
export KUV_CHROMIUM
export KUV_HEADLESS=$native/bin/kuvpac-headless
export KUV_NATIVE_ROMS=$native/demo
export KUV_PLAYWRIGHT=$driver

if ! why=$(node "$top/tests/web/browser_check.mjs" 2>&1); then
  skip "Chromium cannot start: $(printf '%s' "$why" | grep -m1 -v '^\s*$')"
fi

echo "-- the page in headless Chromium"
log=$build/web-tests.tap
node --test-reporter=tap "$top/tests/web/page.test.mjs" >"$log" 2>&1
rc=$?
# The failures and their reasons, then the counts.
grep -E '^\s*(not ok|ok) ' "$log" | sed -E 's/^\s+//'
if [ "$rc" -ne 0 ]; then
  grep -vE '^\s*(ok|TAP version|#)' "$log" | head -n 120
fi
count() { sed -nE "s/^# $1 ([0-9]+)$/\\1/p" "$log" | tail -n 1; }
passed=$(count pass)
failed=$(count fail)
skipped=$(count skipped)
cancelled=$(count cancelled)
if [ -z "$passed" ] || [ -z "$failed" ]; then
  tail -n 40 "$log"
  echo "web: the test runner gave no counts"
  finish 0 1 0
fi
failed=$((failed + ${cancelled:-0}))
[ "$rc" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1

echo "-- measures"
node "$top/tests/web/measure.mjs" || failed=$((failed + 1))
# What a browser downloads without the ROM set, each file gzipped as a web
# server sends it.
download=0
for f in kuvpac.wasm kuvpac.js; do
  size=$(gzip -9c "$site/$f" | wc -c)
  download=$((download + size))
  echo "MEASURE $f: $(wc -c <"$site/$f") bytes, gzipped $size"
done
echo "MEASURE the download without the ROM set (wasm + js gzipped): $download bytes"
finish "$passed" "$failed" "${skipped:-0}"
