#!/usr/bin/env bash
# Rebuilds the seeds of every fuzz target in fuzz/corpus/<target>/:
#   fuzz/make_corpus.sh BUILD_DIR
# (an ordinary build: BUILD_DIR holds bin/write_test_pac, bin/write_fuzz_seeds
# and the bundled set demo/PUCKMAN.PAC).
#
# The ROM loader's seeds are variants of the application tests' ROM set that
# the loader treats differently: the whole set, capital names, stored PROMs
# with an oversized tile ROM, and a set that lacks its sprite ROM. The sound
# PROM's seeds are the whole set with a ninth member 82s126.1m: deflated,
# stored under a capital name, a byte short, and stored with an entry that
# declares more than its data holds. The other targets' seeds come from
# write_fuzz_seeds: snapshots and save states of the test set and of the
# bundled game after some frames, CPU scripts over them, command lines and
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

import os, struct
prom_dir = os.path.join(os.path.dirname(out), "sound_prom")
os.makedirs(prom_dir, exist_ok=True)
saws = bytes((i % 32) // 2 for i in range(256))
def prom_set(name, member, data, stored=False):
    path = os.path.join(prom_dir, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for m, d in members + [(member, data)]:
            info = zipfile.ZipInfo(m, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if stored and m == member else zipfile.ZIP_DEFLATED
            z.writestr(info, d)
    return path
prom_set("deflated.pac", "82s126.1m", saws)
prom_set("stored-capitals.pac", "82S126.1M", saws, stored=True)
prom_set("one-byte-short.pac", "82s126.1m", saws[:255])
# Stored, 128 bytes of data under an entry that declares 256: the data ends
# before its declared size.
path = prom_set("ends-early.pac", "82s126.1m", saws[:128], stored=True)
zip_bytes = bytearray(open(path, "rb").read())
name = b"82s126.1m"
for signature, size_at, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
    at = zip_bytes.find(signature)
    while at >= 0:
        if zip_bytes[at + name_at:at + name_at + len(name)] == name:
            struct.pack_into("<I", zip_bytes, at + size_at, 256)
        at = zip_bytes.find(signature, at + 1)
open(path, "wb").write(zip_bytes)
PY
"$build/bin/write_fuzz_seeds" "$here/corpus" "$build/demo/PUCKMAN.PAC"
ls -lR "$here/corpus"
