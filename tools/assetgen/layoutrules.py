# Layout file format and the rules every built-in layout must meet; shared by the generator and the tests.
import math
import re
import xml.etree.ElementTree as ET

import assetcommon as ac

# Anchors may use the editor's placement area only; it keeps every tile on screen,
# right of the preview panel and above the set drawer.
USABLE_COLS = (9, 34)
USABLE_ROWS = (2, 13)
DRAWER_TOP = 522          # first screen row of the set drawer's slots
CONVEYOR_TOP = 462        # the speed conveyor's tiles run from this screen row down
SPEED_TIME_MS = 60000
MAX_TILES = 1330
FIELDS = ["creatorName", "levelTitle", "levelDescription", "numTiles", "numLayers", "gameDifficulty",
          "layoutID", "layoutSize", "levelData", "hasrated", "ratinggiven", "isdeleted"]

# Antiques dealt on an adventure day, by the number of days already won.
def antiques_for(beaten):
    if beaten <= 3:
        return 2
    if beaten <= 17:
        return 4
    if beaten <= 29:
        return 6
    return 8


def family_limit(beaten):
    """Faces the ordinary fill may draw from (the late families open after 24 wins)."""
    return 163 if beaten + 1 <= 24 else 216


# Speed rounds: (first row, last row, zone left, zone right, spawn interval ms, step px)
SPEED_TABLE = [(1, 2, 150, 650, 2000, 3), (3, 5, 200, 600, 1800, 3), (6, 9, 250, 550, 1800, 3),
               (10, 11, 150, 650, 1800, 3), (12, 14, 150, 650, 1600, 3), (15, 16, 200, 600, 1600, 3),
               (17, 19, 200, 600, 2100, 4), (20, 22, 200, 600, 2000, 4), (23, 24, 250, 550, 2000, 4),
               (25, 26, 150, 650, 1800, 4), (27, 29, 150, 650, 1600, 4), (30, 32, 200, 600, 1600, 4)]


def speed_row(n):
    for first, last, *rest in SPEED_TABLE:
        if first <= n <= last:
            return rest
    raise ValueError(n)


def speed_capacity(n):
    """Board tiles the conveyor can bring partners for in one round, with a margin for the last one's travel."""
    left, right, interval, step = speed_row(n)
    travel_ms = (750 - right) * 16 / step
    return int((SPEED_TIME_MS - travel_ms - 1000) // interval)


# ---------------------------------------------------------------- file format

def level_data(cells):
    """cells: {(layer, column, row): value}; groups in the writer's order."""
    out = []
    for layer in range(ac.LAYERS):
        for col in range(ac.COLUMNS - 1, -1, -1):
            for row in range(ac.ROWS):
                v = cells.get((layer, col, row), 0)
                if v:
                    out.append("%02x%02x%02x%02x|" % (v, layer, col, row))
    return "".join(out)


def xml_escape(s):
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&apos;"))


def layout_xml(cells, title, description, difficulty, creator="Tile Fair Journey"):
    data = level_data(cells)
    num_tiles = sum(1 for v in cells.values() if 0 < v < 128)
    num_layers = max(layer for (layer, c, r), v in cells.items() if 0 < v < 128) + 1 if num_tiles else 0
    values = [creator, title, description, str(num_tiles), str(num_layers), str(difficulty), "-1",
              str(len(data)), data, "0", "-1", "0"]
    body = "".join("  <%s>%s</%s>\n" % (k, xml_escape(v), k) for k, v in zip(FIELDS, values))
    return '<?xml version="1.0" encoding="UTF-8"?>\n<level>\n' + body + "</level>\n"


def parse_layout(text):
    """Returns (fields dict keyed by lower-case name, cells dict, errors)."""
    errors = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return {}, {}, ["not well-formed XML: %s" % e]
    if root.tag != "level":
        errors.append("root element is %r, not 'level'" % root.tag)
    fields = {}
    for child in root:
        fields[child.tag.lower()] = child.text or ""
    for name in FIELDS:
        if name.lower() not in fields:
            errors.append("missing element %s" % name)
    data = fields.get("leveldata", "")
    cells = {}
    if not re.fullmatch(r"([0-9a-f]{8}\|)*", data):
        errors.append("level data is not a run of lower-case 'vvllccrr|' groups")
    for i in range(0, len(data) - len(data) % 9, 9):
        g = data[i:i + 9]
        try:
            v, layer, col, row = (int(g[j:j + 2], 16) for j in (0, 2, 4, 6))
        except ValueError:
            continue
        if layer >= ac.LAYERS or col >= ac.COLUMNS or row >= ac.ROWS:
            errors.append("group %s lies outside the grid" % g)
            continue
        if (layer, col, row) in cells:
            errors.append("cell %s written twice" % g)
        cells[(layer, col, row)] = v
    if data != level_data(cells):
        errors.append("level data is not in the writer's order")
    return fields, cells, errors


# ---------------------------------------------------------------- rating

# The layout editor's rating (game/src/editor/EditorModel.cpp), the one rule a
# layout's gameDifficulty follows; the editor's tests check every built-in
# layout against the editor itself. Weights in tenths, by blocking score 1..20.
RATING_WEIGHT_TENTHS = [0, 4, 8, 12, 18, 26, 30, 35, 40, 45, 60, 75, 80, 85, 90, 85, 93, 100, 105, 150]


def _holds_tile(cells, layer, col, row):
    return cells.get((layer, col, row), 0) in (1, 7)


def _chain_length(cells, layer, col, row, step):
    """Tiles beside a tile every second column, stepping a row up or down where its row ends."""
    count = 0
    c = col + step
    while 0 <= c < ac.COLUMNS:
        if _holds_tile(cells, layer, c, row):
            count += 1
        elif row > 0 and _holds_tile(cells, layer, c, row - 1):
            count += 1
            row -= 1
        else:
            row += 1
            if row >= ac.ROWS or not _holds_tile(cells, layer, c, row):
                break
            count += 1
        c += step
    return count


def blocking_scores(cells):
    """{(layer, column, row): score} of every tile: the shorter chain beside it, and the scores above it."""
    scores = {}
    for layer in range(ac.LAYERS - 1, -1, -1):
        for c in range(ac.COLUMNS):
            for r in range(ac.ROWS):
                if not _holds_tile(cells, layer, c, r):
                    continue
                score = 2 * min(_chain_length(cells, layer, c, r, -2), _chain_length(cells, layer, c, r, 2)) + 1
                for uc in (c - 1, c, c + 1):
                    for ur in (r - 1, r, r + 1):
                        score += scores.get((layer + 1, uc, ur), 0)
                scores[(layer, c, r)] = score
    return scores


def difficulty(cells):
    """1 to 5: the whole average weight of the blocking scores plus one; 1 for no tiles."""
    scores = list(blocking_scores(cells).values())
    if not scores:
        return 1
    tenths = sum(RATING_WEIGHT_TENTHS[min(max(s, 1), 20) - 1] for s in scores)
    return min(tenths // (10 * len(scores)) + 1, 5)


# ---------------------------------------------------------------- structure

def structure_errors(cells):
    errors = []
    occupied = set(cells)
    for (layer, col, row), v in sorted(cells.items()):
        where = "(%d,%d,%d)" % (layer, col, row)
        if v not in (1, 7):
            errors.append("cell %s holds %d, not 1 or 7" % (where, v))
        if not (USABLE_COLS[0] <= col <= USABLE_COLS[1] and USABLE_ROWS[0] <= row <= USABLE_ROWS[1]):
            errors.append("anchor %s outside the usable columns %d-%d, rows %d-%d"
                          % ((where,) + USABLE_COLS + USABLE_ROWS))
        for dc in (-1, 0, 1):
            for dr in (-1, 0, 1):
                if (dc or dr) and (layer, col + dc, row + dr) in occupied:
                    errors.append("tile %s overlaps its neighbour on the same layer" % where)
        if layer > 0 and not any((layer - 1, col + dc, row + dr) in occupied
                                 for dc in (-1, 0, 1) for dr in (-1, 0, 1)):
            errors.append("tile %s has no foundation" % where)
        x, y = ac.tile_xy(layer, col, row)
        if x < 0 or y < 0 or x + ac.TILE_W > ac.SCREEN_W or y + ac.TILE_H > DRAWER_TOP:
            errors.append("tile %s at screen (%d,%d) leaves the board area" % (where, x, y))
    return errors


def free(occupied, layer, col, row):
    """The board's free-tile rule."""
    if layer < ac.LAYERS - 1 and any((layer + 1, col + dc, row + dr) in occupied
                                     for dc in (-1, 0, 1) for dr in (-1, 0, 1)):
        return False
    right = col >= 36 or not any((layer, col + 2, row + dr) in occupied for dr in (-1, 0, 1))
    left = col < 2 or not any((layer, col - 2, row + dr) in occupied for dr in (-1, 0, 1))
    return right or left


TUTORIAL_TILES = {15: (75, 0), 14: (63, 0), 13: (63, 0), 12: (73, 0), 11: (36, 0), 10: (126, 0), 9: (126, 0),
                  8: (36, 1), 7: (73, 0), 6: (58, 0), 5: (58, 0), 4: (75, 0), 3: (36, 2), 2: (36, 3), 1: (58, 0)}
# The tutorial round's plays, in step order: pairs are taken together, sets one tile at a time.
TUTORIAL_PLAYS = [("pair", 75), ("pair", 63), ("set", 58), ("set", 36), ("pair", 73), ("pair", 126)]


def tutorial_errors(cells):
    """Deals the tutorial as the game does and plays its steps in order."""
    order = sorted(cells)  # layer, column, row, all rising
    if len(order) != 15:
        return ["the tutorial deals its 15 fixed tiles onto exactly 15 cells, not %d" % len(order)]
    dealt = {cell: TUTORIAL_TILES[15 - i] for i, cell in enumerate(order)}
    live = set(dealt)
    errors = []
    for kind, suit in TUTORIAL_PLAYS:
        tiles = [c for c in live if dealt[c][0] == suit]
        if kind == "pair":
            blocked = [c for c in tiles if not free(live, *c)]
            if blocked:
                errors.append("tutorial pair of suit %d is not free when its step comes: %s" % (suit, blocked))
            live -= set(tiles)
        else:
            while tiles:
                ready = [c for c in tiles if free(live, *c)]
                if not ready:
                    errors.append("tutorial set of suit %d cannot be gathered: %s blocked" % (suit, tiles))
                    live -= set(tiles)
                    break
                live.discard(ready[0])
                tiles.remove(ready[0])
    if live:
        errors.append("tiles left after the tutorial's steps: %s" % sorted(live))
    return errors


def kind_of(path):
    """'tutorial', 'speed' (with its number), 'level' (with its day) or 'classic'."""
    m = re.fullmatch(r"levels/speed/speed_(\d\d)\.xml", path)
    if m:
        return "speed", int(m.group(1))
    m = re.fullmatch(r"levels/level_(\d\d\d)\.xml", path)
    if m:
        return "level", int(m.group(1))
    if path == "levels/tutorial/tutorial.xml":
        return "tutorial", 0
    return "classic", 0


def layout_errors(path, text):
    """Every rule a built-in layout must meet; an empty list when it meets them all."""
    fields, cells, errors = parse_layout(text)
    if not fields:
        return errors
    kind, number = kind_of(path)
    n = len(cells)
    antiques = sum(1 for v in cells.values() if v == 7)
    errors += structure_errors(cells)
    if fields.get("numtiles") != str(n):
        errors.append("numTiles %s but %d tiles" % (fields.get("numtiles"), n))
    layers = max((c[0] for c in cells), default=-1) + 1
    if fields.get("numlayers") != str(layers):
        errors.append("numLayers %s but %d layers used" % (fields.get("numlayers"), layers))
    if fields.get("layoutsize") != str(len(fields.get("leveldata", ""))):
        errors.append("layoutSize does not match the level data")
    title, desc = fields.get("leveltitle", ""), fields.get("leveldescription", "")
    if not (0 < len(title) <= 59) or not (0 < len(desc) <= 1023) or len(fields.get("creatorname", "")) > 49:
        errors.append("title, description or creator missing or too long")
    if fields.get("isdeleted") != "0" or fields.get("layoutid") != "-1":
        errors.append("a built-in layout is not deleted and has no service id")
    if n == 0 or n > MAX_TILES:
        errors.append("%d tiles" % n)
    if kind == "tutorial":
        errors += tutorial_errors(cells)
        return errors
    if n % 2:
        errors.append("odd tile count %d" % n)
    if kind == "speed":
        if antiques < 1:
            errors.append("no antique place for the speed-auction tile")
        if n - 1 > 231:
            errors.append("more tiles than ordinary faces for a speed deck")
        cap = speed_capacity(number)
        if n - 1 > cap:
            errors.append("%d ordinary tiles but the conveyor brings at most %d" % (n - 1, cap))
        for (layer, col, row) in cells:
            x, y = ac.tile_xy(layer, col, row)
            if y + ac.TILE_H > CONVEYOR_TOP:
                errors.append("tile (%d,%d,%d) reaches into the conveyor" % (layer, col, row))
            # a conveyor tile is selected as if it lay at layer 0, column 0, row 0: that cell
            # and the cells above it must stay empty for it to count as free
            if layer <= 1 and col <= 1 and row <= 1:
                errors.append("tile (%d,%d,%d) covers the conveyor tiles' cell" % (layer, col, row))
        return errors
    # classic play may deal any layout in levels/ with no day won; adventure days deal antiques
    days = [0]
    if kind == "level":
        days = [number - 1] + ([50] if number > 40 else [])
    for beaten in days:
        dealt = antiques_for(beaten) if kind == "level" else 0
        if kind == "level" and antiques < dealt:
            errors.append("day %d deals %d antiques but the layout has %d places" % (number, dealt, antiques))
        ordinary = n - dealt - (2 if kind == "level" and beaten > 8 else 0)
        if ordinary < 0 or math.ceil(0.4 * ordinary) > family_limit(beaten):
            errors.append("the deck cannot fill %d ordinary tiles" % ordinary)
    # every layout in levels/, the adventure days included, is offered for classic play
    k = math.ceil(0.4 * n)
    if k > family_limit(0):
        errors.append("the classic deck cannot fill %d tiles" % n)
    return errors
