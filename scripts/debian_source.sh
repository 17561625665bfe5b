#!/usr/bin/env bash
# Fetches Debian source packages into DEST, from the same archive and suites
# the machine's own apt sources name, without touching the system's apt
# configuration: deb-src lines go into a private list with private state.
#
#   scripts/debian_source.sh DEST PACKAGE/SUITE...    e.g. minizip/bookworm
#
# Each package is unpacked into DEST/<package>-<version>/; a package already
# unpacked there is not fetched again. Prints the unpacked directories.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 DEST PACKAGE/SUITE..." >&2; exit 2; }
dest=$1; shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
command -v dpkg-source >/dev/null || {
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends dpkg-dev >&2
}

state="$dest/.apt"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
list="$state/sources.list"
# The deb lines of the machine's own sources, one-line and deb822 forms, as
# deb-src lines of the same archives and suites; only Debian's own archives,
# since a third-party repository may serve no sources at all.
{
  grep -hE '^\s*deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -E 's/^\s*deb\s/deb-src /' || true
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() { if (types ~ /deb/ && uris != "" && suites != "") {
          n = split(suites, s, " "); for (i = 1; i <= n; i++) print "deb-src " uris " " s[i] " " comps }
        types = uris = suites = comps = "" }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
      /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
      /^Components:/ { sub(/^Components:[[:space:]]*/, ""); comps = $0 }
      END { flush() }' "$f"
  done
} | grep -E '^deb-src [^ ]+/debian(-security)?/? ' | grep -E ' (main|contrib|non-free)' |
  sort -u >"$list"
[ -s "$list" ] || { echo "$0: the machine's apt sources name no Debian archive" >&2; exit 1; }

apt_opts=(-o "Dir::Etc::SourceList=$list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o APT::Sandbox::User=root)

need=()
for spec in "$@"; do
  pkg=${spec%%/*}
  compgen -G "$dest/$pkg-[0-9]*/" >/dev/null || need+=("$spec")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get "${apt_opts[@]}" update -q >&2
  (cd "$dest" && apt-get "${apt_opts[@]}" source -q "${need[@]}" >&2)
fi
for spec in "$@"; do
  pkg=${spec%%/*}
  for d in "$dest/$pkg"-[0-9]*/; do [ -d "$d" ] && echo "${d%/}"; done
done
