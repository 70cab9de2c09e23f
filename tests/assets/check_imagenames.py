#!/usr/bin/env python3
# Cases of the image-name check: which names in scripts and sources it accepts, and which it reports.
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))
import imagenames as im  # noqa: E402

BUILT = ["gfx/diamond.png", "backgrounds/menu.jpg", "backgrounds/both.png", "backgrounds/both.jpg",
         "anim/bling/bling.xml", "anim/bling/bling.png", "tiles/blank/tile_off.png",
         "backgrounds/levels/attic_color.jpg", "buttons/b_up.png"]
PATTERNS = "backgrounds/levels/%s_color  attic\nbuttons/%s_up  a,b\ngfx/day%02d  1..2\n"

# (what the case shows, file name, its text, the names expected to be reported)
CASES = [
    ("a name finds .png, then .jpg", "a.lua",
     'Bitmap({ image = "gfx/diamond" }) Bitmap({ image = "backgrounds/menu" })', []),
    ("an explicit extension must match exactly", "b.lua", 'x = "gfx/diamond.jpg"', ["gfx/diamond.jpg"]),
    ("a missing name is reported with its place", "c.lua", '\n\nx = "gfx/nothere"', ["c.lua:3: gfx/nothere"]),
    ("animations resolve with or without .xml, behind assets/", "d.cpp",
     'Get("assets/anim/bling/bling.xml"); Get("anim/bling/bling");', []),
    ("load options after ? are not part of the name", "e.lua", 'x = "gfx/diamond?alpha"', []),
    ("comments are skipped in both languages", "f.cpp",
     '// "gfx/gone"\n/* "gfx/gone2"\n */ int a;', []),
    ("lua comments, short and long", "g.lua", '-- "gfx/gone"\n--[[ "gfx/gone2" ]] x = 1', []),
    ("a string that is not in a picture folder is not a name", "h.lua", 'x = "scripts/ok.lua" y = "gfx"', []),
    ("a pattern expands from its row; each value must exist", "i.lua",
     'x = string.format("backgrounds/levels/%s_color", loc) y = "buttons/%s_up"', ["buttons/%s_up: expands to missing buttons/a_up"]),
    ("numbers are formatted by the pattern's own directive", "j.cpp", 'Get("gfx/day%02d")',
     ["expands to missing gfx/day01", "expands to missing gfx/day02"]),
    ("a pattern without a row fails", "k.lua", 'x = "gfx/thing_%d"', ["pattern without a row"]),
    ("a fragment joined in code must begin a built name", "l.lua",
     'x = "tiles/" .. path  y = "tiles/blank/" .. n  z = "gfx/zz_" .. n', ["gfx/zz_: no built file begins"]),
    ("a C++ fragment joined with +", "m.cpp", 'str("tiles/") + path; str("buttons/q") + s;',
     ["buttons/q: no built file begins"]),
    ("escaped quotes stay inside the literal", "n.cpp", 'Run("SetBitmap( \\"x\\", \\"gfx/diamond\\", 0.72 )");', []),
]


def run_case(tmp, fname, text):
    scripts, code = os.path.join(tmp, "scripts"), os.path.join(tmp, "game")
    for d in (scripts, code):
        os.makedirs(d, exist_ok=True)
        for f in os.listdir(d):
            os.remove(os.path.join(d, f))
    with open(os.path.join(scripts if fname.endswith(".lua") else code, fname), "w") as f:
        f.write(text)
    return im.check(os.path.join(tmp, "assets"), scripts, code, os.path.join(tmp, "patterns.txt"),
                    im.IMAGE_FOLDERS)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name in BUILT:
            path = os.path.join(tmp, "assets", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "wb").close()
        with open(os.path.join(tmp, "patterns.txt"), "w") as f:
            f.write(PATTERNS)
        for what, fname, text, expected in CASES:
            problems = run_case(tmp, fname, text)
            unexplained = [p for p in problems if not any(e in p for e in expected)]
            unmet = [e for e in expected if not any(e in p for p in problems)]
            if unexplained or unmet:
                failures.append("%s: reported %s, expected %s" % (what, problems, expected))
    for f in failures:
        print("FAIL:", f)
    print("%d image-name cases, %d failed" % (len(CASES), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
