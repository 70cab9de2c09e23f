#!/usr/bin/env python3
# Generates the interface art kit from its table (interface.txt): backgrounds, buttons, panels, cursors, small pictures, animations.
import argparse
import io
import multiprocessing
import os
import re
import sys
import zlib

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetcommon as ac  # noqa: E402
import kitcontrols as kctl  # noqa: E402
import kitdraw as kd  # noqa: E402
import kitmarket as km  # noqa: E402
import kitparts as kp  # noqa: E402
import kitscenes as ks  # noqa: E402
import kittray as kt  # noqa: E402
import style as st  # noqa: E402

TABLE = os.path.join(ac.HERE, "interface.txt")

# generator name: (drawing function, default file type of its pictures)
GENERATORS = {
    "button": (kp.button, "png"),
    "toggle": (kp.toggle, "png"),
    "rail": (kctl.rail, "png"),
    "ribbon": (kctl.ribbon, "png"),
    "panel": (kp.panel, "png"),
    "plaque": (kp.plaque, "png"),
    "cursor": (kp.cursor, "png"),
    "diamond": (kp.diamond, "png"),
    "dot": (kp.dot, "png"),
    "portrait": (kp.portrait, "png"),
    "box": (kp.box, "png"),
    "grabber": (kp.grabber, "png"),
    "rosette": (kp.rosette, "png"),
    "trophy": (kp.trophy, "png"),
    "medal": (kp.medal, "png"),
    "anim": (kp.anim, "png"),
    "chevron": (kp.chevron, "png"),
    "frame": (kp.frame, "png"),
    "field": (kp.field, "png"),
    "ticket": (kp.ticket, "png"),
    "tray": (kt.tray, "png"),
    "pocket": (kt.pocket, "png"),
    "location": (ks.location, "jpg"),
    "scene": (ks.scene, "jpg"),
    # the layout market's own pieces
    "marketroom": (km.marketroom, "jpg"),
    "folder": (km.folder, "png"),
    "listrow": (km.listrow, "png"),
    "shareicon": (km.shareicon, "png"),
    "scrolltrack": (km.scrolltrack, "png"),
    "star": (km.star, "png"),
    "ratestar": (km.ratestar, "png"),
}


class Row:
    __slots__ = ("name", "generator", "size", "params", "line")

    def __init__(self, name, generator, size, params, line):
        self.name, self.generator, self.size, self.params, self.line = name, generator, size, params, line


def _expand(name):
    """"a/{x,y}_z" -> [("a/x_z", "x"), ("a/y_z", "y")]; a name without braces is itself."""
    m = re.search(r"\{([^{}]*)\}", name)
    if not m:
        return [(name, "")]
    return [(name[:m.start()] + item + name[m.end():], item) for item in m.group(1).split(",")]


def load_table(path=TABLE):
    rows, errors = [], []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            parts = text.split()
            if len(parts) < 3:
                errors.append("%d: a row needs a name, a generator and a size" % n)
                continue
            name, gen, size = parts[:3]
            if gen not in GENERATORS:
                errors.append("%d: unknown generator %r" % (n, gen))
                continue
            m = re.fullmatch(r"(\d+)x(\d+)", size)
            if not m:
                errors.append("%d: size %r is not WxH" % (n, size))
                continue
            params = {}
            for p in parts[3:]:
                key, eq, value = p.partition("=")
                if not eq:
                    errors.append("%d: parameter %r is not key=value" % (n, p))
                params[key] = value
            for expanded, item in _expand(name):
                own = dict((k, v.replace("{item}", item)) for k, v in params.items())
                rows.append(Row(expanded, gen, (int(m.group(1)), int(m.group(2))), dict(own, item=item), n))
    seen = {}
    for r in rows:
        if r.name in seen:
            errors.append("%d: %s is already made by line %d" % (r.line, r.name, seen[r.name]))
        seen[r.name] = r.line
    if errors:
        raise SystemExit("interface.txt:\n  " + "\n  ".join(errors))
    return rows


def _file_type(row):
    if row.name.endswith(".jpg"):
        return "jpg"
    if row.name.endswith(".png"):
        return "png"
    return row.params.get("format", GENERATORS[row.generator][1])


def _stem(row):
    return re.sub(r"\.(png|jpg)$", "", row.name)


def render(row):
    """(file name below the assets folder, bytes) for every file of one row."""
    fn = GENERATORS[row.generator][0]
    p = dict(row.params, name=_stem(row), size=row.size, seed=zlib.crc32(_stem(row).encode()) & 0xFFFF)
    result = fn(p)
    kind = _file_type(row)
    files = []
    for suffix, value in sorted(result.items()):
        if isinstance(value, bytes):
            files.append((_stem(row) + suffix, value))
        elif suffix == ".png":
            files.append((_stem(row) + suffix, kd.png_bytes(value)))
        else:
            data = kd.jpg_bytes(value) if kind == "jpg" else kd.png_bytes(value)
            files.append((_stem(row) + suffix + "." + kind, data))
    return files


def _render_job(args):
    row, out = args
    files = render(row)
    for name, data in files:
        ac.write_if_changed(os.path.join(out, name), data)
    return row.name, [name for name, _ in files]


def _size_of(data):
    return Image.open(io.BytesIO(data)).size


# ---------------------------------------------------------------- review

def review_sheet(out, rows, made):
    """Every interface picture but the location backgrounds, labelled, on light and dark ground."""
    font = ImageFont.truetype(st.FONT_FILES["sans_bold"], 10)
    items = []
    for r in rows:
        if r.generator == "location":
            continue
        for name in made[r.name]:
            if name.endswith(".xml"):
                continue
            img = Image.open(os.path.join(out, name)).convert("RGBA")
            items.append((name, img))
    cell_w, pad = 220, 8
    x = y = 0
    row_h = 0
    placed = []
    for name, img in items:
        k = min(1.0, (cell_w - 2 * pad) / img.width, 200.0 / img.height)
        if k < 1:
            img = img.resize((max(1, int(img.width * k)), max(1, int(img.height * k))), Image.LANCZOS)
        w, h = img.width + 2 * pad, img.height + 2 * pad + 14
        w = max(w, cell_w)
        if x + w > 1600:
            x, y = 0, y + row_h
            row_h = 0
        placed.append((x, y, name, img))
        x += w
        row_h = max(row_h, h)
    sheet = Image.new("RGBA", (1600, y + row_h + 4), (92, 84, 72, 255))
    d = ImageDraw.Draw(sheet)
    for i, (x, y, name, img) in enumerate(placed):
        ground = (214, 204, 184, 255) if i % 2 else (58, 50, 42, 255)
        d.rectangle((x + 2, y + 2, x + max(cell_w, img.width + 2 * pad) - 2, y + img.height + 2 * pad + 12), fill=ground)
        sheet.alpha_composite(img, (x + pad, y + pad))
        d.text((x + pad, y + img.height + pad + 1), name, font=font,
               fill=(20, 14, 8, 255) if i % 2 else (240, 232, 214, 255))
    return sheet


def board_over(background, out, layout="levels/level_030.xml"):
    """A location background with a generated layout's tiles laid over it, as the board draws them."""
    import layoutrules as lr
    path = os.path.join(out, layout)
    body_path = os.path.join(out, "tiles", "blank", "tile_off.png")
    if not (os.path.exists(path) and os.path.exists(body_path)):
        return None
    with open(path, encoding="utf-8") as f:
        _, cells, _ = lr.parse_layout(f.read())
    body = Image.open(body_path).convert("RGBA")
    faces = ac.load_faces()
    img = background.convert("RGBA")
    order = sorted(cells, key=lambda c: (c[0], c[1] + c[2], c[1]))
    k = 11.0 / 15.0
    tiles = {}
    for i, (L, c, r) in enumerate(order):
        x, y = ac.tile_xy(L, c, r)
        face = faces[(i * 37) % len(faces)]
        if face.path not in tiles:
            tile = body.copy()
            md = Image.open(os.path.join(out, "tiles", face.path + "_md.png")).convert("RGBA")
            md = md.resize((round(md.width * k), round(md.height * k)), Image.LANCZOS)
            tile.alpha_composite(md, (int(tile.width / 2 + 3 - md.width / 2), int(tile.height / 2 - 3 - md.height / 2)))
            tiles[face.path] = tile
        img.alpha_composite(tiles[face.path], (x, y))
    return img


def _board_job(args):
    out, review, colour, stem = args
    over = board_over(Image.open(os.path.join(out, colour)), out)
    if over is not None:
        ac.write_if_changed(os.path.join(review, "interface", os.path.basename(stem) + "_board.png"),
                            kd.png_bytes(over.convert("RGB"), fast=True))


# Where the main menu puts its toys (their feet), to show them on the review.
MENU_TOYS = [("anim/phone/phone", 178, 291), ("anim/rockinghorse/rockinghorse", 683, 139),
             ("anim/train/train", 382, 285), ("anim/truck/truck", 142, 379), ("anim/bling/bling", 393, 500)]


def menu_with_toys(out):
    """The main menu background with each toy's resting frame where the menu places it."""
    import xml.etree.ElementTree as ET
    img = Image.open(os.path.join(out, "backgrounds", "mainmenu.jpg")).convert("RGBA")
    for stem, x, y in MENU_TOYS:
        doc = ET.parse(os.path.join(out, stem + ".xml")).getroot()
        frames = doc.find("framelist").findall("frame")
        f = frames[-1] if "bling" not in stem else frames[len(frames) // 2]
        fx, fy, fw, fh, rx, ry = (int(f.get(k)) for k in ("x", "y", "w", "h", "regx", "regy"))
        sheet = Image.open(os.path.join(out, os.path.dirname(stem), doc.find("img").get("name"))).convert("RGBA")
        img.alpha_composite(sheet.crop((fx, fy, fx + fw, fy + fh)), (x - rx, y - ry))
    return img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--review")
    ap.add_argument("--list", action="store_true", help="print every file the table makes, with its size")
    args = ap.parse_args()
    rows = load_table()
    jobs = [(r, args.out) for r in rows]
    # the large scenes first, so the pool is not left waiting on one at the end
    jobs.sort(key=lambda j: -j[0].size[0] * j[0].size[1])
    with multiprocessing.Pool(min(12, os.cpu_count() or 1)) as pool:
        made = dict(pool.map(_render_job, jobs, chunksize=1))
        if args.review:
            os.makedirs(os.path.join(args.review, "interface"), exist_ok=True)
            boards = [(args.out, args.review, [n for n in made[r.name] if "_color." in n][0], _stem(r))
                      for r in rows if r.generator == "location"]
            pending = pool.map_async(_board_job, boards, chunksize=1)
            ac.write_if_changed(os.path.join(args.review, "interface", "sheet.png"),
                                kd.png_bytes(review_sheet(args.out, rows, made), fast=True))
            ac.write_if_changed(os.path.join(args.review, "interface", "mainmenu_toys.png"),
                                kd.png_bytes(menu_with_toys(args.out).convert("RGB"), fast=True))
            pending.get()
    if args.list:
        for r in rows:
            for name in made[r.name]:
                size = "" if name.endswith(".xml") else "%dx%d" % Image.open(os.path.join(args.out, name)).size
                print("%-52s %-10s %s" % (name, r.generator, size))


if __name__ == "__main__":
    main()
