#!/usr/bin/env bash
# Rebuilds the seeds of every fuzz target in fuzz/corpus/<target>/:
#   fuzz/make_corpus.sh BUILD_DIR
# (an ordinary build: BUILD_DIR holds bin/write_test_pac, bin/write_fuzz_seeds
# and the bundled set demo/PUCKMAN.PAC).
#
# The ROM loader's seeds are variants of the application tests' ROM set that
# the loader treats differently: the whole set, capital names, stored PROMs
# with an oversized tile ROM, and a set that lacks its sprite ROM. The other
# targets' seeds come from write_fuzz_seeds: snapshots of the test set and of
# the bundled game after some frames, CPU scripts over them, command lines and
# formats.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: fuzz/make_corpus.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/write_test_pac" "$work"
loader="$here/corpus/rom_loader"
mkdir -p "$loader"
cp "$work/PUCKMAN.PAC" "$loader/whole-set.pac"
python3 - "$work/PUCKMAN.PAC" "$loader" <<'PY'
import sys, zipfile
source, out = sys.argv[1], sys.argv[2]
members = [(i.filename, zipfile.ZipFile(source).read(i)) for i in zipfile.ZipFile(source).infolist()]

def write(name, entries, method, stored=()):
    with zipfile.ZipFile(f"{out}/{name}", "w", method) as z:
        for member, data in entries:
            info = zipfile.ZipInfo(member, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if member in stored else method
            z.writestr(info, data)

write("capitals.pac", [(m.upper(), d) for m, d in members], zipfile.ZIP_DEFLATED)
write("stored-proms-long-tiles.pac",
      [(m, d + d if m == "pacman.5e" else d) for m, d in members], zipfile.ZIP_DEFLATED,
      stored=("82s126.4a", "82s123.7f"))
write("no-sprites.pac", [(m, d) for m, d in members if m != "pacman.5f"], zipfile.ZIP_DEFLATED)
PY
"$build/bin/write_fuzz_seeds" "$here/corpus" "$build/demo/PUCKMAN.PAC"
ls -lR "$here/corpus"
