#!/usr/bin/env bash
# Serves the browser version on the loopback address for a local try:
#
#   scripts/serve-web.sh [PORT]      then open http://127.0.0.1:PORT/ (default 8080)
#
# Builds it first (scripts/build-web.sh) and serves what kuvpac-web.zip
# holds, unpacked into build-web/serve/. Ctrl+C stops the server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8080}
case $port in
'' | *[!0-9]*) echo "usage: $0 [PORT]" >&2; exit 2 ;;
esac

"$top/scripts/build-web.sh"
"$top/scripts/deps.sh" python3
site=$top/build-web/serve
rm -rf "$site"
mkdir -p "$site"
(cd "$site" && cmake -E tar xf "$top/build-web/kuvpac-web.zip")
echo "Serving $site on http://127.0.0.1:$port/"
# The page must come over HTTP (a file:// page may not load its .wasm);
# http.server sends .wasm as application/wasm, as the browser wants.
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
