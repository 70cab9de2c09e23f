#!/usr/bin/env python3
# Generates the built-in layouts (tutorial, adventure days, speed rounds, classic boards) and their previews.
import argparse
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetcommon as ac  # noqa: E402
import layoutrules as lr  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# 3x5 letters for word boards, at tile pitch.
LETTERS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "D": ["##.", "#.#", "#.#", "#.#", "##."], "E": ["###", "#..", "##.", "#..", "###"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "J": ["..#", "..#", "..#", "#.#", ".#."],
    "L": ["#..", "#..", "#..", "#..", "###"], "O": ["###", "#.#", "#.#", "#.#", "###"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"], "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"], "S": ["###", "#..", "###", "..#", "###"],
}


def load_maps():
    maps, name = {}, None
    with open(os.path.join(HERE, "maps", "shapes.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#") and name is None or not line.strip():
                continue
            if line.startswith("= "):
                name = line[2:].strip()
                maps[name] = []
            elif name is not None:
                maps[name].append(line)
    return maps


def mask_from_rows(rows):
    """Anchors (column, row) in cells, from rows of characters at tile pitch."""
    cells = set()
    for j, line in enumerate(rows):
        shift = 1 if line.startswith(">") else 0
        line = line[1:] if shift else line
        for i, ch in enumerate(line):
            if ch == "#":
                cells.add((2 * i + shift, 2 * j))
    return cells


def word_mask(word):
    rows = ["" for _ in range(5)]
    for k, ch in enumerate(word):
        for j in range(5):
            rows[j] += ("." if k else "") + LETTERS[ch][j]
    return mask_from_rows(rows)


def spiral_mask(turns_w=13, turns_h=6):
    """A square spiral path of tiles winding inward, with gaps between its arms."""
    grid = [["." for _ in range(turns_w)] for _ in range(turns_h)]
    x0, y0, x1, y1 = 0, 0, turns_w - 1, turns_h - 1
    while x0 <= x1 and y0 <= y1:
        for x in range(x0, x1 + 1):
            grid[y0][x] = "#"
        for y in range(y0, y1 + 1):
            grid[y][x1] = "#"
        if y1 > y0:
            for x in range(x0, x1 + 1):
                grid[y1][x] = "#"
        if y1 - y0 > 2:
            for y in range(y0 + 2, y1 + 1):
                grid[y][x0] = "#"
        x0, y0, x1, y1 = x0 + 2, y0 + 2, x1 - 2, y1 - 2
        if x0 <= x1 and y0 <= y1:
            grid[y0][x0 - 1] = "#"
    return mask_from_rows(["".join(r) for r in grid])


def stack(base, rule, max_layers):
    """Builds higher layers from the ground layer: h = one tile over each 2x2 block (half a tile in),
    c = the same anchors again, s = rows trimmed at both ends, v = columns trimmed at both ends,
    k = every other tile of the layer below, p / q = the 70 / 50 per cent of the layer below nearest
    its middle (a mound that keeps the outline)."""
    layers = [set(base)]
    for op in rule:
        if len(layers) >= max_layers:
            break
        below = layers[-1]
        if op == "h":
            nxt = {(c + 1, r + 1) for (c, r) in below
                   if {(c + 2, r), (c, r + 2), (c + 2, r + 2)} <= below}
        elif op == "c":
            nxt = set(below)
        elif op == "s":
            nxt = {(c, r) for (c, r) in below if (c - 2, r) in below and (c + 2, r) in below}
        elif op == "v":
            nxt = {(c, r) for (c, r) in below if (c, r - 2) in below and (c, r + 2) in below}
        elif op in "pq":
            cx = sum(c for c, _ in below) / len(below)
            cy = sum(r for _, r in below) / len(below)
            ranked = sorted(below, key=lambda t: ((t[0] - cx) ** 2 + (1.8 * (t[1] - cy)) ** 2, t))
            nxt = set(ranked[:int(len(ranked) * (0.7 if op == "p" else 0.5))])
        elif op == "k":
            nxt = {(c, r) for (c, r) in below if (c // 2 + r // 2) % 2 == 0}
        else:
            raise SystemExit("unknown stacking step %r" % op)
        if not nxt:
            break
        layers.append(nxt)
    return {(L, c, r) for L, s in enumerate(layers) for (c, r) in s}


def centre(tiles, max_row):
    """Moves the shape into the middle of the usable area."""
    cols = [c for _, c, _ in tiles]
    rows = [r for _, _, r in tiles]
    lo_c, hi_c = lr.USABLE_COLS
    lo_r, hi_r = lr.USABLE_ROWS[0], max_row
    dc = lo_c + ((hi_c - lo_c) - (max(cols) - min(cols))) // 2 - min(cols)
    dr = lo_r + ((hi_r - lo_r) - (max(rows) - min(rows))) // 2 - min(rows)
    return {(L, c + dc, r + dr) for (L, c, r) in tiles}


def supports(tiles, t):
    L, c, r = t
    return any((L + 1, c + dc, r + dr) in tiles for dc in (-1, 0, 1) for dr in (-1, 0, 1))


def make_even(tiles, rnd, target=None):
    """Takes tiles that carry nothing off the top until the count is even (and within the target)."""
    tiles = set(tiles)
    while len(tiles) % 2 or (target and len(tiles) > target):
        tops = sorted(t for t in tiles if not supports(tiles, t))
        tops.sort(key=lambda t: (-t[0], t))
        top_layer = tops[0][0]
        pick = [t for t in tops if t[0] == top_layer]
        tiles.discard(pick[rnd.randrange(len(pick))])
    return tiles


def choose_antiques(tiles, count, rnd):
    """Antique places spread over the board, never over or beside one another."""
    order = sorted(tiles)
    rnd.shuffle(order)
    order.sort(key=lambda t: -t[0])  # upper layers first: an antique should be reachable
    chosen = []
    for t in order:
        if len(chosen) == count:
            break
        if all(abs(t[1] - u[1]) > 2 or abs(t[2] - u[2]) > 2 for u in chosen):
            chosen.append(t)
    if len(chosen) < count:
        raise SystemExit("cannot spread %d antique places" % count)
    return set(chosen)


def build(recipe, maps, seed, max_row, max_layers=7):
    kind, _, arg = recipe["shape"].partition(":")
    if kind == "map":
        base = mask_from_rows(maps[arg])
    elif kind == "word":
        base = word_mask(arg)
    elif kind == "spiral":
        base = spiral_mask()
    elif kind == "pyramid":
        w, h = (int(v) for v in arg.split("x"))
        base = mask_from_rows(["#" * w] * h)
    else:
        raise SystemExit("unknown shape %r" % recipe["shape"])
    tiles = stack(base, recipe["stack"], max_layers)
    rnd = random.Random(seed)
    tiles = make_even(centre(tiles, max_row), rnd, recipe.get("max"))
    return tiles, rnd


def load_table():
    rows = []
    with open(os.path.join(HERE, "layouts.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            name, shape, stk, limit, title, desc = parts
            rows.append({"file": name, "shape": shape, "stack": stk if stk != "-" else "",
                         "max": int(limit) if limit != "-" else None, "title": title, "desc": desc})
    return rows


TUTORIAL = [(0, 16, 7), (0, 18, 6), (0, 18, 8), (0, 22, 4), (0, 22, 6), (0, 22, 8), (0, 22, 10), (0, 24, 4),
            (0, 24, 6), (0, 24, 8), (0, 24, 10), (1, 18, 7), (1, 21, 4), (1, 21, 9), (1, 25, 6)]


# ---------------------------------------------------------------- preview

def preview(cells, title, speed):
    img = Image.new("RGB", (ac.SCREEN_W, ac.SCREEN_H), (46, 64, 52))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 180, 600), fill=(70, 60, 50))  # preview panel side
    d.rectangle((278, lr.DRAWER_TOP, 278 + 4 * 66, 591), outline=(200, 180, 120), width=2)
    if speed:
        d.rectangle((0, lr.CONVEYOR_TOP, 800, lr.CONVEYOR_TOP + 68), fill=(90, 80, 70))
    order = []
    for L in range(ac.LAYERS):
        for dg in range(76):
            c, r = 37, dg
            while c >= 0 and r >= 0:
                if r < ac.ROWS and (L, c, r) in cells:
                    order.append((L, c, r))
                c, r = c - 1, r - 1
    for (L, c, r) in order:
        x, y = ac.tile_xy(L, c, r)
        shade = 255 - 14 * L
        edge = (150 - 10 * L, 135 - 10 * L, 105 - 10 * L)
        d.rounded_rectangle((x, y + 6, x + 40, y + 63), radius=4, fill=edge)
        top = (250, 214, 130) if cells[(L, c, r)] == 7 else (shade, shade - 6, shade - 30)
        d.rounded_rectangle((x + 6, y, x + 46, y + 57), radius=4, fill=top, outline=(120, 110, 90))
        d.text((x + 20, y + 22), str(L + 1), fill=(90, 80, 60))
    f = ImageFont.truetype(ac.TEXT_FONT, 16)
    d.text((8, 8), title, font=f, fill=(255, 255, 255))
    d.text((8, 30), "%d tiles" % len(cells), font=f, fill=(255, 255, 255))
    return img


def write(out, review, path, cells, title, desc):
    text = lr.layout_xml(cells, title, desc, lr.difficulty(cells))
    errors = lr.layout_errors(path, text)
    if errors:
        raise SystemExit("%s: %s" % (path, "; ".join(errors[:5])))
    ac.write_if_changed(os.path.join(out, path), text.encode("utf-8"))
    kind, _ = lr.kind_of(path)
    img = preview(cells, title, kind == "speed")
    img.save(os.path.join(review, "layouts", path.replace("/", "_").replace(".xml", ".png")), optimize=True)


def speed_cells(n, rnd):
    """A one- or two-layer board of 2-wide columns, each tile with an open side, sized to the conveyor."""
    cap = lr.speed_capacity(n)
    target = min(cap + 1, 14 + n)
    target -= target % 2
    patterns = ["V", "A", "W", "M", "steps", "arch", "wave", "twin"]
    pattern = patterns[(n - 1) % len(patterns)]
    ncols = 5  # column pairs across
    heights = {"V": [5, 3, 1, 3, 5], "A": [1, 3, 5, 3, 1], "W": [5, 2, 4, 2, 5], "M": [2, 5, 3, 5, 2],
               "steps": [1, 2, 3, 4, 5], "arch": [5, 4, 3, 4, 5], "wave": [3, 5, 3, 1, 3], "twin": [4, 4, 1, 4, 4]}[pattern]
    tiles = set()
    for k, h in enumerate(heights[:ncols]):
        c0 = 5 * k  # each pair of columns, then a gap: every tile keeps one side open
        for j in range(5 - h, 5):
            tiles.add((0, c0, 2 * j))
            tiles.add((0, c0 + 2, 2 * j))
    if n > 16:  # later rounds put single tiles on some blocks, which cover the tiles beneath
        for k in range(ncols):
            if (k + n) % 3 == 0:
                for j in range(0, 4):
                    block = {(0, 5 * k, 2 * j), (0, 5 * k + 2, 2 * j), (0, 5 * k, 2 * j + 2), (0, 5 * k + 2, 2 * j + 2)}
                    if block <= tiles:
                        tiles.add((1, 5 * k + 1, 2 * j + 1))
                        break
    max_row = 11
    tiles = centre(tiles, max_row)
    tiles = make_even(tiles, rnd, target)
    return tiles, pattern


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--review", required=True)
    args = ap.parse_args()
    os.makedirs(os.path.join(args.review, "layouts"), exist_ok=True)
    maps = load_maps()

    tut = {t: 1 for t in TUTORIAL}
    write(args.out, args.review, "levels/tutorial/tutorial.xml", tut, "First Lessons",
          "Learn to match pairs, gather sets and find the uncle's treasure.")

    for i, rec in enumerate(load_table()):
        path = "levels/" + rec["file"] + ".xml"
        kind, day = lr.kind_of(path)
        tiles, rnd = build(rec, maps, 1000 + i, lr.USABLE_ROWS[1])
        cells = {t: 1 for t in tiles}
        if kind == "level":
            places = lr.antiques_for(day - 1 if day <= 40 else 50)
            for t in choose_antiques(tiles, places, rnd):
                cells[t] = 7
        write(args.out, args.review, path, cells, rec["title"], rec["desc"])

    speed_titles = {"V": "Valley", "A": "Peak", "W": "Twin Valleys", "M": "Twin Peaks", "steps": "Staircase",
                    "arch": "Archway", "wave": "Wave", "twin": "Two Towers"}
    for n in range(1, 33):
        rnd = random.Random(5000 + n)
        tiles, pattern = speed_cells(n, rnd)
        cells = {t: 1 for t in tiles}
        place = sorted(tiles, key=lambda t: (-t[0], t[2], t[1]))[rnd.randrange(3)]
        cells[place] = 7
        write(args.out, args.review, "levels/speed/speed_%02d.xml" % n, cells,
              "Speed Auction %d: %s" % (n, speed_titles[pattern]),
              "Match the pieces riding past before the gavel falls.")


if __name__ == "__main__":
    main()
