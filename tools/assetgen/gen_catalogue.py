#!/usr/bin/env python3
# Writes the game's face catalogue (suit sizes, image folders and names) as C++ from faces.txt.
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetcommon as ac  # noqa: E402

SUITS = 130
LONGEST_PATH = 41  # "tiles/" + path must leave room for a size suffix in the game's buffers


def folder_errors(suit, folder):
    if suit == 0:
        return [] if folder == "unclejarvo" else ["suit 0 lies in %s, not unclejarvo" % folder]
    root = "common/" if suit <= 77 else "treasure/"
    if not re.fullmatch(re.escape(root) + r"[a-z0-9]+", folder):
        return ["suit %d lies in %s, not %s<family>" % (suit, folder, root)]
    return []


def check(faces):
    errors = []
    folders = {}
    last = -1
    for f in faces:
        if not 0 <= f.suit < SUITS:
            errors.append("suit %d of %s is outside 0..%d" % (f.suit, f.name, SUITS - 1))
            continue
        if f.suit < last:
            errors.append("%s (suit %d) comes after suit %d: faces are listed suit by suit" % (f.name, f.suit, last))
        last = max(last, f.suit)
        if folders.setdefault(f.suit, f.folder) != f.folder:
            errors.append("suit %d has two folders, %s and %s" % (f.suit, folders[f.suit], f.folder))
        if not re.fullmatch(r"[a-z0-9]+", f.name):
            errors.append("image name %r is not lower-case letters and digits" % f.name)
        if len("tiles/" + f.path) > LONGEST_PATH:
            errors.append("tiles/%s is longer than %d characters" % (f.path, LONGEST_PATH))
    for suit in range(SUITS):
        if suit not in folders:
            errors.append("suit %d has no face" % suit)
        else:
            errors += folder_errors(suit, folders[suit])
    names = [f.name for f in faces]
    for name in sorted({n for n in names if names.count(n) > 1}):
        errors.append("image name %s is used twice" % name)
    return errors, folders


def rows(values, per_line, indent="    "):
    out = []
    for i in range(0, len(values), per_line):
        out.append(indent + ", ".join(values[i:i + per_line]) + ",")
    return "\n".join(out)


def source(faces, folders):
    sizes = ac.suit_sizes(faces)
    first, total = [], 0
    for s in sizes:
        first.append(total)
        total += s
    first.append(total)
    return """// The face catalogue, written by tools/assetgen/gen_catalogue.py from tools/assetgen/faces.txt.
#include "board/FaceCatalogue.h"
#include "board/Suit.h"

const int Suit::mSuitSizes[Suit::kNumSuits] = {
%s
};

namespace facecatalogue {

const int kNumFaces = %d;

const char* const kFolders[Suit::kNumSuits] = {
%s
};

const short kFirstFace[Suit::kNumSuits + 1] = {
%s
};

const char* const kNames[%d] = {
%s
};

}  // namespace facecatalogue
""" % (rows([str(s) for s in sizes], 16), total, rows(['"%s"' % folders[s] for s in range(SUITS)], 4),
       rows([str(v) for v in first], 16), total, rows(['"%s"' % f.name for f in faces], 6))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True, help="the C++ file to write")
    args = ap.parse_args()
    faces = ac.load_faces()
    errors, folders = check(faces)
    if errors:
        raise SystemExit("faces.txt: " + "; ".join(errors[:10]))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    # Written every time, so the build sees it newer than faces.txt.
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(source(faces, folders))


if __name__ == "__main__":
    main()
