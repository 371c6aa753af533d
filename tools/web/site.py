#!/usr/bin/env python3
"""Lays out the web site: the page, both builds of the game, the assets and
their list (shared files up front, each song's audio on its own), the icons,
and the service worker named after this build.

Usage: site.py --out SITE --page web/ --assets ASSETS --st BUILD --mt BUILD --songs SONG_TABLE
"""
import argparse
import hashlib
import json
import re
import shutil
import struct
import sys
import zlib
from pathlib import Path


def png(size):
    """The icon: a yellow arrow on the game's night blue, drawn here."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            u, v = x / size, y / size
            # An up arrow: a triangle head over a stem.
            head = v >= 0.18 and v <= 0.55 and abs(u - 0.5) <= (v - 0.18) * 0.95
            stem = 0.55 <= v <= 0.82 and abs(u - 0.5) <= 0.12
            row += bytes((255, 204, 51)) if head or stem else bytes((20, 16, 42))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", type=Path, required=True)
    ap.add_argument("--page", type=Path, required=True)
    ap.add_argument("--assets", type=Path, required=True)
    ap.add_argument("--st", type=Path, required=True)
    ap.add_argument("--mt", type=Path)
    ap.add_argument("--songs", type=Path, required=True)
    a = ap.parse_args()
    out = a.out
    out.mkdir(parents=True, exist_ok=True)

    digest = hashlib.sha256()
    models = {"st": a.st}
    if a.mt:
        models["mt"] = a.mt
    wasm = {}
    for model, build in models.items():
        dest = out / model
        if dest.exists():
            shutil.rmtree(dest)
        dest.mkdir()
        for f in sorted(build.glob("arrowclash*.js")) + [build / "arrowclash.wasm"]:
            shutil.copy2(f, dest / f.name)
            digest.update(f.read_bytes())
        wasm[model] = (dest / "arrowclash.wasm").stat().st_size
    if "mt" not in wasm:  # no threaded build: the page runs the other one
        wasm["mt"] = wasm["st"]
        shutil.copytree(out / "st", out / "mt", dirs_exist_ok=True)

    # Song audio: the .ogg files of the song table's folders, in its order.
    order = re.findall(r'^\s*\{"([^"]+)",', a.songs.read_text(), re.M)
    assets_out = out / "assets"
    if assets_out.exists():
        shutil.rmtree(assets_out)
    shutil.copytree(a.assets, assets_out, ignore=shutil.ignore_patterns(".*"))
    shared, songs = [], {}
    for f in sorted(p for p in assets_out.rglob("*") if p.is_file()):
        rel = f.relative_to(assets_out).as_posix()
        entry = {"path": rel, "size": f.stat().st_size}
        top = rel.split("/")[0]
        if top in order and f.suffix == ".ogg":
            songs.setdefault(top, []).append(entry)
        else:
            shared.append(entry)
        digest.update(rel.encode())
        digest.update(str(entry["size"]).encode())
    rank = {name: i for i, name in enumerate(order)}
    song_list = [{"folder": k, "index": rank.get(k), "files": v} for k, v in sorted(songs.items(), key=lambda kv: rank.get(kv[0], 1 << 20))]
    build_id = digest.hexdigest()[:16]
    (out / "assets.json").write_text(json.dumps({"build": build_id, "wasm": wasm, "shared": shared,
                                                 "songs": song_list}, indent=1))

    for name in ("index.html", "app.js", "manifest.webmanifest"):
        shutil.copy2(a.page / name, out / name)
    (out / "sw.js").write_text((a.page / "sw.js").read_text().replace("@BUILD@", build_id))
    (out / "icons").mkdir(exist_ok=True)
    for size in (192, 512):
        (out / "icons" / f"icon-{size}.png").write_bytes(png(size))
    first = sum(e["size"] for e in shared)
    print(f"site: {out} (build {build_id}): before the first screen {first + wasm['st']} bytes "
          f"(single-threaded) / {first + wasm['mt']} (threaded); songs "
          + ", ".join(f"{s['folder']} {sum(f['size'] for f in s['files'])}" for s in song_list[:3]) + ", ...",
          file=sys.stderr)


if __name__ == "__main__":
    main()
