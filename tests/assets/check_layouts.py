#!/usr/bin/env python3
# Validates every generated layout, checks the validator on broken layouts, and checks that generation is repeatable.
import filecmp
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GEN = os.path.join(ROOT, "tools", "assetgen")
sys.path.insert(0, GEN)
import layoutrules as lr  # noqa: E402

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def every_layout_meets_the_rules(assets, review):
    levels = os.path.join(assets, "levels")
    found = []
    for dirpath, _, files in os.walk(levels):
        for f in sorted(files):
            if f.endswith(".xml"):
                path = os.path.relpath(os.path.join(dirpath, f), assets).replace(os.sep, "/")
                found.append(path)
                with open(os.path.join(assets, path), encoding="utf-8") as fh:
                    for e in lr.layout_errors(path, fh.read()):
                        failures.append("%s: %s" % (path, e))
                png = os.path.join(review, "layouts", path.replace("/", "_").replace(".xml", ".png"))
                check(os.path.exists(png), "no preview for %s" % path)
    check("levels/tutorial/tutorial.xml" in found, "tutorial layout missing")
    for i in range(1, 51):
        check("levels/level_%03d.xml" % i in found, "level_%03d missing" % i)
    for i in range(1, 33):
        check("levels/speed/speed_%02d.xml" % i in found, "speed_%02d missing" % i)
    classic = [p for p in found if p.count("/") == 1]
    check(len(classic) > 50, "no classic layouts besides the adventure days")
    # depth grows over the adventure
    def layers(p):
        fields, cells, _ = lr.parse_layout(open(os.path.join(assets, p), encoding="utf-8").read())
        return max(c[0] for c in cells) + 1
    early = max(layers("levels/level_%03d.xml" % i) for i in range(1, 6))
    late = min(layers("levels/level_%03d.xml" % i) for i in range(45, 51))
    check(early <= 2 and late >= 6, "depth does not grow over the adventure (%d early, %d late)" % (early, late))
    return len(found)


def good_cells():
    cells = {}
    for c in (12, 14, 16, 18):
        for r in (4, 6):
            cells[(0, c, r)] = 1
    cells[(1, 13, 5)] = 7
    cells[(1, 17, 5)] = 7
    return cells


def broken_layouts_are_rejected():
    base = lr.layout_xml(good_cells(), "Good", "A sound layout.", 1)
    check(lr.layout_errors("levels/classic_x.xml", base) == [], "a sound layout is rejected: %s"
          % lr.layout_errors("levels/classic_x.xml", base))
    cases = []
    c = good_cells(); c[(0, 13, 4)] = 1; c[(0, 30, 10)] = 1
    cases.append(("overlapping anchors on one layer", c))
    c = good_cells(); c[(2, 20, 10)] = 1; c[(0, 30, 10)] = 1
    cases.append(("a tile without foundation", c))
    c = good_cells(); c[(0, 30, 10)] = 1
    cases.append(("an odd tile count", c))
    c = good_cells(); c[(0, 36, 4)] = 1; c[(0, 30, 10)] = 1
    cases.append(("an anchor outside the usable columns", c))
    c = good_cells(); c[(0, 30, 14)] = 1; c[(0, 26, 14)] = 1
    cases.append(("tiles over the set drawer", c))
    c = good_cells(); c[(0, 30, 10)] = 2; c[(0, 26, 10)] = 1
    cases.append(("a cell value other than 0, 1 or 7", c))
    for what, cells in cases:
        check(lr.layout_errors("levels/classic_x.xml", lr.layout_xml(cells, "Bad", "Bad.", 1)) != [],
              "not rejected: " + what)
    texts = [("upper-case hex", base.replace("0100", "0A00", 1).replace("<levelData>01", "<levelData>0A", 1)),
             ("white space in the level data", base.replace("|", "| ", 1)),
             ("not XML", base[:-10])]
    for what, text in texts:
        check(lr.layout_errors("levels/classic_x.xml", text) != [], "not rejected: " + what)
    # an adventure day past the 30th win deals 8 antiques; 2 places are too few
    check(any("antiques" in e for e in lr.layout_errors("levels/level_035.xml", base)),
          "not rejected: too few antique places for the day")
    # the conveyor's row and a speed layout without a place for the speed-auction tile
    c = {k: 1 for k in good_cells()}
    check(lr.layout_errors("levels/speed/speed_01.xml", lr.layout_xml(c, "S", "S.", 1)) != [],
          "not rejected: speed layout without a speed-auction place")
    c = good_cells(); c[(0, 30, 12)] = 1; c[(0, 26, 12)] = 1
    check(any("conveyor" in e for e in lr.layout_errors("levels/speed/speed_01.xml", lr.layout_xml(c, "S", "S.", 1))),
          "not rejected: speed tiles in the conveyor's path")


def generation_is_repeatable(assets):
    with tempfile.TemporaryDirectory() as tmp:
        out, rev = os.path.join(tmp, "a"), os.path.join(tmp, "r")
        for script, extra in (("gen_layouts.py", ["--review", rev]), ("gen_tiles.py", ["--review", rev]),
                              ("gen_audio.py", ["--sfx", "--music"])):
            subprocess.run([sys.executable, "-B", os.path.join(GEN, script), "--out", out] + extra, check=True)
        for dirpath, _, files in os.walk(out):
            for f in files:
                mine = os.path.join(dirpath, f)
                built = os.path.join(assets, os.path.relpath(mine, out))
                check(os.path.exists(built) and filecmp.cmp(mine, built, shallow=False),
                      "regenerated %s differs from the build" % os.path.relpath(mine, out))


def main():
    assets, review = sys.argv[1], sys.argv[2]
    n = every_layout_meets_the_rules(assets, review)
    broken_layouts_are_rejected()
    if "--repeat" in sys.argv:
        generation_is_repeatable(assets)
    for f in failures[:60]:
        print("FAIL:", f)
    print("%d layouts checked, %d failures" % (n, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
