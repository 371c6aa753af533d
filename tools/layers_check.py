#!/usr/bin/env python3
"""Fails when a file includes a layer it may not reach.

The layers are the rows of the layer table (cmake/layers.txt, the table CMake
builds the libraries from): a row names its paths and the rows it uses. A
file may include files of its own row, of the rows it uses and of what those
use in turn. Every include that resolves to a file of another row outside
that set is listed, and so is every source file under src/ that no row
holds (it would be built into no library).

Usage: layers_check.py [--root DIR] [--table FILE]
"""

import argparse
import fnmatch
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


class TableError(Exception):
    pass


class Row:
    def __init__(self, name, paths, uses, line):
        self.name = name
        self.paths = paths
        self.uses = uses
        self.line = line


def read_table(path):
    rows = []
    for number, text in enumerate(path.read_text().splitlines(), 1):
        if not text.strip() or text.lstrip().startswith("#"):
            continue
        cells = text.split("|")
        if len(cells) != 3:
            raise TableError(f"{path}:{number}: a row is 'name | paths | uses'")
        name = cells[0].strip()
        if not name or any(r.name == name for r in rows):
            raise TableError(f"{path}:{number}: row name '{name}' is empty or taken")
        rows.append(Row(name, cells[1].split(), cells[2].split(), number))
    by_name = {r.name: r for r in rows}
    for r in rows:
        for use in r.uses:
            if use not in by_name:
                raise TableError(f"{path}:{r.line}: row '{r.name}' uses '{use}', which has no row")
    return by_name


def reachable(rows):
    """The rows each row may include: itself and its uses, transitively.
    A cycle is an error: the libraries would have to link in a circle."""
    done = {}

    def visit(name, trail):
        if name in done:
            return done[name]
        if name in trail:
            raise TableError("the table runs in a circle: " + " -> ".join(trail + [name]))
        result = {name}
        for use in rows[name].uses:
            result |= visit(use, trail + [name])
        done[name] = result
        return result

    for name in rows:
        visit(name, [])
    return done


def row_of(rel, rows):
    """The row holding a file (path relative to the root, with '/'): a row
    that names the file or a pattern matching it comes before one that names
    its folder; among folders, files directly inside count."""
    folder = rel.rsplit("/", 1)[0] if "/" in rel else ""
    by_folder = None
    for r in rows.values():
        for p in r.paths:
            if any(c in p for c in "*?[") or Path(p).suffix:
                if fnmatch.fnmatchcase(rel, p):
                    return r.name
            elif p.rstrip("/") == folder:
                by_folder = r.name
    return by_folder


def resolve(root, including, target):
    """The file an include names, relative to the root, or None when it is
    not one of ours (a system or package header)."""
    for base in (including.parent, root / "src"):
        candidate = (base / target).resolve()
        if candidate.is_file() and root in candidate.parents:
            return candidate.relative_to(root).as_posix()
    return None


def scanned_files(root, rows):
    """Every source file the rows name, plus every one under src/."""
    files = set()
    for r in rows.values():
        for p in r.paths:
            if any(c in p for c in "*?[") or Path(p).suffix:
                files.update(f for f in root.glob(p) if f.is_file())
            elif (root / p).is_dir():
                files.update(f for f in (root / p).iterdir() if f.is_file())
    if (root / "src").is_dir():
        files.update(f for f in (root / "src").rglob("*") if f.is_file())
    return sorted(f for f in files if f.suffix in SOURCE_SUFFIXES)


def check(root, table):
    rows = read_table(table)
    allowed = reachable(rows)
    problems = []
    includes = 0
    files = scanned_files(root, rows)
    for path in files:
        rel = path.relative_to(root).as_posix()
        own = row_of(rel, rows)
        if own is None:
            problems.append(f"{rel}: in no row of {table.name}, so in no library")
            continue
        for number, text in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            target = resolve(root, path, m.group(1))
            if target is None:
                continue
            includes += 1
            theirs = row_of(target, rows)
            if theirs is None or theirs in allowed[own]:
                continue
            reach = ", ".join(sorted(allowed[own] - {own})) or "nothing else"
            problems.append(f"{rel}:{number}: includes {m.group(1)} of '{theirs}', "
                            f"but '{own}' may reach only {reach}")
    return problems, len(files), includes


def main(argv):
    here = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=here, help="the repository (default: this one)")
    parser.add_argument("--table", type=Path, help="the layer table (default: ROOT/cmake/layers.txt)")
    args = parser.parse_args(argv)
    root = args.root.resolve()
    table = (args.table or root / "cmake" / "layers.txt").resolve()
    try:
        problems, files, includes = check(root, table)
    except TableError as e:
        print(f"layers: {e}", file=sys.stderr)
        return 2
    for p in problems:
        print(p)
    if problems:
        print(f"layers: {len(problems)} wrong-way include(s) or unplaced file(s)", file=sys.stderr)
        return 1
    print(f"layers: {files} files, {includes} includes of our own files, all going the allowed way")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
