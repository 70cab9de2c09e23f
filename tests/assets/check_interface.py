#!/usr/bin/env python3
# Checks the interface kit: every row built, regeneration byte for byte and untouched, and the rules each kind of picture keeps.
import filecmp
import os
import re
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageFilter, ImageStat

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GEN = os.path.join(ROOT, "tools", "assetgen")
sys.path.insert(0, GEN)
import gen_interface as gi  # noqa: E402
import kitscene  # noqa: E402
import style  # noqa: E402

# Whole-kit generation on the development machine takes about 3 s; this bound
# only catches a generator that has become many times slower.
MAX_SECONDS = 30
KEY = style.PALETTE["cursor_key"]

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def files_of(out):
    """Every file a generation into out made (name -> path)."""
    made = {}
    for dirpath, _, names in os.walk(out):
        for f in names:
            rel = os.path.relpath(os.path.join(dirpath, f), out).replace(os.sep, "/")
            made[rel] = os.path.join(dirpath, f)
    return made


def regenerates_identically_and_leaves_files_alone(assets):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "a")
        start = time.monotonic()
        subprocess.run([sys.executable, "-B", os.path.join(GEN, "gen_interface.py"), "--out", out], check=True)
        seconds = time.monotonic() - start
        check(seconds < MAX_SECONDS, "generating the kit took %.1f s" % seconds)
        made = files_of(out)
        check(len(made) > 0, "the kit made no files")
        for rel, path in made.items():
            built = os.path.join(assets, rel)
            check(os.path.exists(built) and filecmp.cmp(path, built, shallow=False),
                  "regenerated %s differs from the build" % rel)
        times = dict((rel, os.stat(p).st_mtime_ns) for rel, p in made.items())
        subprocess.run([sys.executable, "-B", os.path.join(GEN, "gen_interface.py"), "--out", out], check=True)
        touched = [rel for rel, p in made.items() if os.stat(p).st_mtime_ns != times[rel]]
        check(not touched, "a second run with nothing changed rewrote %s" % touched[:5])
        print("kit: %d files in %.1f s" % (len(made), seconds))
        return made


def expected_files(row):
    """The files a row must make, from what its generator is documented to write."""
    stem, kind = gi._stem(row), gi._file_type(row)
    if row.generator in ("button", "ratestar"):
        states = row.params.get("states", "up,over,down,disabled").split(",")
        states += ["glow"] if "glow" in row.params.get("extra", "") else []
        return [stem + "_" + s + ".png" for s in states]
    if row.generator in ("toggle", "listrow"):
        return [stem + s + ".png" for s in ("_off", "_on", "_off_over", "_on_over")]
    if row.generator == "location":
        return [stem + "_color." + kind, stem + "_bw." + kind]
    if row.generator == "anim":
        return [stem + ".png", stem + ".xml"]
    if row.generator == "chevron":
        return [stem + s + ".png" for s in ("_0", "_1", "_2", "_off")]
    if row.generator == "rail":
        return [stem + s + ".png" for s in ("_top", "_mid", "_bot")]
    return [stem + "." + kind]


def every_row_is_built(rows, assets):
    for r in rows:
        for f in expected_files(r):
            check(os.path.exists(os.path.join(assets, f)), "%s (line %d): %s is not built" % (r.name, r.line, f))


def open_rgba(path):
    return Image.open(path).convert("RGBA")


def cursors_keep_the_key_and_the_active_point(rows, assets):
    for r in rows:
        if r.generator != "cursor":
            continue
        img = Image.open(os.path.join(assets, r.name + ".png"))
        check(img.mode == "RGB" and img.size == (32, 32), "%s is %s %s, not RGB 32x32" % (r.name, img.mode, img.size))
        rgb = img.convert("RGB")
        check(rgb.getpixel((1, 1)) != KEY, "%s: the active point (1, 1) is transparent" % r.name)
        for corner in ((31, 0), (0, 31), (31, 31)):
            check(rgb.getpixel(corner) == KEY, "%s: corner %s is not the key colour" % (r.name, corner))
        # no pixel is nearly the key: the engine would draw it as an opaque pink fringe
        fringe = [p for p in rgb.getdata() if p != KEY and p[0] > 200 and p[2] > 200 and p[1] < 60]
        check(not fringe, "%s has %d pink fringe pixels" % (r.name, len(fringe)))


def state_sets_match(rows, assets):
    for r in rows:
        if r.generator not in ("button", "ratestar", "toggle", "listrow"):
            continue
        imgs = dict((f, open_rgba(os.path.join(assets, f))) for f in expected_files(r)
                    if os.path.exists(os.path.join(assets, f)))
        sizes = set(i.size for i in imgs.values())
        check(sizes == {r.size}, "%s: state sizes %s, table says %s" % (r.name, sizes, r.size))
        items = list(imgs.items())
        for i in range(len(items)):
            for j in range(i + 1, len(items)):
                diff = ImageStat.Stat(ImageChops.difference(items[i][1], items[j][1])).mean
                check(max(diff) > 0.5, "%s and %s look the same" % (items[i][0], items[j][0]))


def edge_energy(img, box):
    """Mean edge strength inside a box: how busy that part of the picture is."""
    edges = img.convert("L").crop(box).filter(ImageFilter.FIND_EDGES)
    return ImageStat.Stat(edges).mean[0]


def locations_are_calm_under_the_board(rows, assets):
    x0, y0, x1, y1 = kitscene.BOARD
    inner = (x0 + 30, y0 + 30, x1 - 30, y1 - 30)
    for r in rows:
        if r.generator != "location":
            continue
        colour = Image.open(os.path.join(assets, r.name + "_color.jpg")).convert("RGB")
        bw = Image.open(os.path.join(assets, r.name + "_bw.jpg")).convert("RGB")
        check(colour.size == bw.size == r.size, "%s: sizes %s %s" % (r.name, colour.size, bw.size))
        spread = max(abs(a - b) for p in bw.resize((40, 30)).getdata() for a, b in ((p[0], p[1]), (p[1], p[2])))
        check(spread <= 12, "%s_bw is not black and white (channel spread %d)" % (r.name, spread))
        grey = ImageChops.difference(bw.convert("L"), colour.convert("L"))
        check(ImageStat.Stat(grey).mean[0] < 6, "%s_bw is not made from the colour picture" % r.name)
        calm = edge_energy(colour, inner)
        check(calm < 6.0, "%s: the board area is too busy (edge strength %.1f)" % (r.name, calm))
        light = ImageStat.Stat(colour.convert("L").crop(inner)).mean[0]
        check(light < 170, "%s: the board area is too light for cream tiles (%.0f)" % (r.name, light))


def animations_fit_their_sheets(rows, assets):
    for r in rows:
        if r.generator != "anim":
            continue
        doc = ET.parse(os.path.join(assets, r.name + ".xml")).getroot()
        check(doc.tag == "sequence", "%s.xml: root is %s" % (r.name, doc.tag))
        img = doc.find("img")
        sheet = Image.open(os.path.join(assets, os.path.dirname(r.name), img.get("name")))
        frames = doc.find("framelist").findall("frame")
        check(len(frames) >= 2, "%s: %d frames" % (r.name, len(frames)))
        for f in frames:
            x, y, w, h = (int(f.get(k)) for k in ("x", "y", "w", "h"))
            check(x >= 0 and y >= 0 and x + w <= sheet.width and y + h <= sheet.height and (w, h) == r.size,
                  "%s: frame %s lies outside the sheet or has the wrong size" % (r.name, f.get("name")))
        if r.params.get("kind") == "sparkle":
            x, y, w, h = (int(frames[-1].get(k)) for k in ("x", "y", "w", "h"))
            check(sheet.convert("RGBA").crop((x, y, x + w, y + h)).getbbox() is None,
                  "%s: the sparkle does not end on an empty frame" % r.name)
        script = doc.find("script").text or ""
        check("function DoAnim" in script, "%s: the script has no DoAnim" % r.name)
        used = [int(v) for v in re.findall(r"\d+", " ".join(re.findall(r"frames\{([^}]*)\}", script)))]
        check(used and max(used) <= len(frames), "%s: the script shows frames that do not exist" % r.name)


def main():
    assets = sys.argv[1]
    rows = gi.load_table()
    every_row_is_built(rows, assets)
    cursors_keep_the_key_and_the_active_point(rows, assets)
    state_sets_match(rows, assets)
    locations_are_calm_under_the_board(rows, assets)
    animations_fit_their_sheets(rows, assets)
    if "--repeat" in sys.argv:
        regenerates_identically_and_leaves_files_alone(assets)
    for f in failures[:60]:
        print("FAIL:", f)
    print("%d kit rows checked, %d failures" % (len(rows), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
