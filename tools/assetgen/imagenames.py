#!/usr/bin/env python3
# Checks that every image and animation name a screen script or a game source passes to the engine is a built file.
#
#   imagenames.py --assets build/assets --scripts assets/scripts --sources game
#
# A name is a string literal whose first folder holds pictures (IMAGE_FOLDERS and
# the folders of the kit's table), optionally behind "assets/". It resolves as
# the loaders find files: the name itself, else with ".png", then ".jpg" (and
# ".xml", ".anm" for animations). A name with a format directive ("%s", "%03d")
# is expanded from imagepatterns.txt; one without a row there fails. A literal
# that is only the start of a name put together in code ("tiles/" .. path)
# must at least begin some built file's name. Comments are skipped.
import argparse
import itertools
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import style  # noqa: E402

IMAGE_FOLDERS = {"anim", "backgrounds", "buttons", "cursor", "gfx", "panels", "tiles"}
EXTENSIONS = ("", ".png", ".jpg", ".xml", ".anm")
DIRECTIVE = re.compile(r"%(?:\d*)[sdi]")


# ---------------------------------------------------------------- literals

def literals(text, lua):
    """(line, text, fragment) for every string literal; fragment is true when it is joined to code."""
    out = []
    i, n, line = 0, len(text), 1
    join = ".." if lua else "+"
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif lua and text.startswith("--", i):
            m = re.match(r"--\[(=*)\[", text[i:])
            if m:
                end = text.find("]" + m.group(1) + "]", i)
                end = n if end < 0 else end + len(m.group(1)) + 2
            else:
                end = text.find("\n", i)
                end = n if end < 0 else end
            line += text.count("\n", i, end)
            i = end
        elif not lua and text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif not lua and text.startswith("/*", i):
            end = text.find("*/", i)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c in "\"'" and (lua or c == '"'):
            j, buf = i + 1, []
            while j < n and text[j] != c and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    buf.append(text[j + 1])
                    j += 2
                    continue
                buf.append(text[j])
                j += 1
            # a literal wrapped in a call, str("tiles/") + path, is joined too
            before = re.sub(r"[\w:]*\(\s*$", "", text[max(0, i - 80):i].rstrip()).rstrip()
            after = text[j + 1:j + 80].lstrip(") \t")
            fragment = before.endswith(join) or after.startswith(join)
            out.append((line, "".join(buf), fragment))
            i = j + 1
        elif not lua and c == "'":  # a C++ character literal
            m = re.match(r"'(\\.|[^'\\])*'", text[i:])
            i += len(m.group(0)) if m else 1
        else:
            i += 1
    return out


# ---------------------------------------------------------------- values

def face_paths():
    import assetcommon as ac
    return [f.path for f in ac.load_faces()]


def body_names(assets):
    folder = os.path.join(assets, "tiles", "blank")
    if not os.path.isdir(folder):
        return []
    return sorted("blank/" + os.path.splitext(f)[0] for f in os.listdir(folder))


def values(spec, assets):
    out = []
    for part in spec.split("+"):
        if part == "@locations":
            out += style.LOCATIONS
        elif part == "@faces":
            out += face_paths()
        elif part == "@bodies":
            out += body_names(assets)
        elif re.fullmatch(r"-?\d+\.\.-?\d+", part):
            a, b = (int(v) for v in part.split(".."))
            out += list(range(a, b + 1))
        else:
            out += part.split(",")
    return out


def load_patterns(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            text = line.split("#", 1)[0].strip()
            if text:
                parts = text.split()
                table[parts[0]] = parts[1:]
    return table


def expand(pattern, specs, assets):
    directives = DIRECTIVE.findall(pattern)
    if len(specs) != len(directives):
        raise ValueError("%s has %d placeholders but %d value lists" % (pattern, len(directives), len(specs)))
    pieces = DIRECTIVE.split(pattern)
    names = []
    for combo in itertools.product(*(values(s, assets) for s in specs)):
        name = pieces[0]
        for d, v, rest in zip(directives, combo, pieces[1:]):
            name += (d % int(v) if d[-1] in "di" else d % v) + rest
        names.append(name)
    return names


# ---------------------------------------------------------------- check

def built_files(assets):
    files = set()
    for dirpath, _, names in os.walk(assets):
        for f in names:
            files.add(os.path.relpath(os.path.join(dirpath, f), assets).replace(os.sep, "/"))
    return files


def resolves(name, files):
    return any(name + ext in files for ext in EXTENSIONS)


def plain(name):
    name = name.split("?", 1)[0].replace("\\", "/")
    return name[7:] if name.startswith("assets/") else name


def is_image_name(name, folders):
    first = name.split("/", 1)[0]
    return "/" in name and first in folders and not re.search(r"\s", name)


def sources(scripts, code):
    for root, exts, lua in ((scripts, (".lua",), True), (code, (".cpp", ".h", ".hpp"), False)):
        if not root or not os.path.isdir(root):
            continue
        for dirpath, _, names in sorted(os.walk(root)):
            for f in sorted(names):
                if f.endswith(exts):
                    yield os.path.join(dirpath, f), lua


def check(assets, scripts, code, patterns_path, folders):
    """The list of problems, each 'file:line: name: why'; empty when every name resolves."""
    files = built_files(assets)
    patterns = load_patterns(patterns_path)
    problems = []
    for path, lua in sources(scripts, code):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, lit, fragment in literals(text, lua):
            name = plain(lit)
            if not is_image_name(name, folders):
                continue
            where = "%s:%d: %s" % (path, line, lit)
            if DIRECTIVE.search(name):
                if name not in patterns:
                    problems.append(where + ": pattern without a row in imagepatterns.txt")
                    continue
                try:
                    missing = [n for n in expand(name, patterns[name], assets) if not resolves(n, files)]
                except ValueError as e:
                    problems.append(where + ": " + str(e))
                    continue
                for n in missing:
                    problems.append(where + ": expands to missing " + n)
            elif fragment:
                if not any(f.startswith(name) for f in files):
                    problems.append(where + ": no built file begins with it")
            elif not resolves(name, files):
                problems.append(where + ": missing")
    return problems


def table_folders():
    folders = set(IMAGE_FOLDERS)
    table = os.path.join(HERE, "interface.txt")
    with open(table, encoding="utf-8") as f:
        for line in f:
            text = line.split("#", 1)[0].strip()
            if text and "/" in text.split()[0]:
                folders.add(text.split()[0].split("/", 1)[0])
    return folders


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--scripts")
    ap.add_argument("--sources")
    ap.add_argument("--patterns", default=os.path.join(HERE, "imagepatterns.txt"))
    args = ap.parse_args()
    problems = check(args.assets, args.scripts, args.sources, args.patterns, table_folders())
    for p in problems:
        print("MISSING IMAGE:", p)
    print("image names: %d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
