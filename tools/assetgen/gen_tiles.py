#!/usr/bin/env python3
# Generates the tile art: blank bodies, logo signs, every face in two sizes, and a contact sheet.
import argparse
import io
import math
import multiprocessing
import os
import random
import sys
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetcommon as ac  # noqa: E402
import style as st  # noqa: E402

# Face sizes. The board draws a medium face at 11/15 scale on the raised top of a
# 47x64 body; the conveyor and the set drawer draw it at full size on a head-on body.
MD_W, MD_H = 42, 58
LG_W, LG_H = 128, 176
MEDIUM_BODY_W, MEDIUM_BODY_H = 50, 68
SS = 4  # supersampling for the bodies

BODY_COLOURS = st.TILE_BODIES
GLOW = st.TILE_GLOW

_font_cache = {}


def font(path, size):
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size)
    return _font_cache[key]


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def save(img, path):
    ac.write_if_changed(path, png_bytes(img))


# ---------------------------------------------------------------- bodies

def rounded(draw, box, radius, fill, outline=None, width=1):
    draw.rounded_rectangle(box, radius=radius, fill=fill, outline=outline, width=width)


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c[:3])


def mix(a, b, t):
    return tuple(int(a[i] * (1 - t) + b[i] * t) for i in range(3))


def board_body(kind, state):
    """47x64: a raised top at (6,0)-(47,58) with the tile's thickness below and to the left."""
    top, edge, rim = BODY_COLOURS[kind]
    if state == "on":
        top = mix(top, (255, 250, 210), 0.5)
    elif state == "hint":
        top = mix(top, (200, 228, 255), 0.55)
    W, H = ac.TILE_W * SS, ac.TILE_H * SS
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r = 6 * SS
    depth = 6
    for i in range(depth, 0, -1):  # the thickness, darker toward the bottom
        c = shade(edge, 0.78 + 0.04 * (depth - i))
        rounded(d, (6 * SS - i * SS, i * SS, ac.TILE_W * SS - 1 - i * SS, 58 * SS - 1 + i * SS), r, c + (255,))
    rounded(d, (0, depth * SS, 41 * SS - 1, H - 1), r, None, shade(edge, 0.6) + (255,), SS)
    face_box = (6 * SS, 0, W - 1, 58 * SS - 1)
    rounded(d, face_box, r, rim + (255,))
    rounded(d, (face_box[0] + 2 * SS, face_box[1] + 2 * SS, face_box[2] - 2 * SS, face_box[3] - 2 * SS),
            r - SS, top + (255,))
    # bevel: light upper-left inner edge, shadow lower-right
    hl = Image.new("L", (W, H), 0)
    hd = ImageDraw.Draw(hl)
    hd.rounded_rectangle((face_box[0] + SS, face_box[1] + SS, face_box[2] - SS, face_box[3] - SS),
                         radius=r, outline=255, width=SS)
    mask_tl = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask_tl).polygon([(0, 0), (W, 0), (0, H)], fill=255)
    white = Image.new("RGBA", (W, H), (255, 255, 255, 200))
    img.paste(white, (0, 0), ImageChops.multiply(hl, mask_tl))
    dark = Image.new("RGBA", (W, H), shade(rim, 0.7) + (160,))
    img.paste(dark, (0, 0), ImageChops.multiply(hl, ImageOps.invert(mask_tl)))
    if state in GLOW:
        ring = Image.new("L", (W, H), 0)
        ImageDraw.Draw(ring).rounded_rectangle(face_box, radius=r, outline=255, width=3 * SS)
        img.paste(Image.new("RGBA", (W, H), GLOW[state] + (255,)), (0, 0), ring)
    return img.resize((ac.TILE_W, ac.TILE_H), Image.LANCZOS)


def headon_body(kind, w=MEDIUM_BODY_W, h=MEDIUM_BODY_H):
    """A tile seen from the front: rim, bevel and a slight shadow at the foot."""
    top, edge, rim = BODY_COLOURS[kind]
    W, H = w * SS, h * SS
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r = 7 * SS
    rounded(d, (0, 2 * SS, W - 1, H - 1), r, shade(edge, 0.75) + (255,))
    rounded(d, (0, 0, W - 1, H - 3 * SS), r, rim + (255,))
    rounded(d, (3 * SS, 3 * SS, W - 1 - 3 * SS, H - 1 - 6 * SS), r - 2 * SS, top + (255,))
    hl = Image.new("L", (W, H), 0)
    ImageDraw.Draw(hl).rounded_rectangle((SS, SS, W - 1 - SS, H - 1 - 4 * SS), radius=r, outline=255, width=SS)
    mask_tl = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask_tl).polygon([(0, 0), (W, 0), (0, H)], fill=255)
    img.paste(Image.new("RGBA", (W, H), (255, 255, 255, 190)), (0, 0), ImageChops.multiply(hl, mask_tl))
    img.paste(Image.new("RGBA", (W, H), shade(rim, 0.7) + (150,)), (0, 0),
              ImageChops.multiply(hl, ImageOps.invert(mask_tl)))
    return img.resize((w, h), Image.LANCZOS)


def logo_sign(large):
    """The preview panel's sign when no tile is shown: a hanging wooden shop sign."""
    W, H = LG_W * 2, LG_H * 2
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    board = (8, 70, W - 9, H - 40) if large else (28, 96, W - 29, H - 70)
    # chains
    for x in (board[0] + 30, board[2] - 30):
        for y in range(8, board[1], 14):
            d.ellipse((x - 5, y, x + 5, y + 12), outline=(120, 110, 90, 255), width=3)
    d.rounded_rectangle((board[0] + 6, board[1] + 8, board[2] + 6, board[3] + 8), radius=18, fill=(0, 0, 0, 70))
    d.rounded_rectangle(board, radius=18, fill=(120, 72, 34, 255), outline=(70, 40, 16, 255), width=6)
    rnd = random.Random(7 if large else 5)
    for _ in range(16):  # wood grain
        y = rnd.randint(board[1] + 14, board[3] - 14)
        d.arc((board[0] + 10, y - 8, board[2] - 10, y + 8), 190, 350, fill=(100, 58, 26, 255), width=2)
    inner = (board[0] + 14, board[1] + 14, board[2] - 14, board[3] - 14)
    d.rounded_rectangle(inner, radius=12, outline=(222, 184, 92, 255), width=4)
    emoji = render_emoji("\U0001F528" if large else "\U0001F3FA")  # gavel-like hammer / amphora
    size = int((inner[2] - inner[0]) * (0.62 if large else 0.55))
    emoji = fit(emoji, size, size)
    img.alpha_composite(emoji, ((W - emoji.width) // 2, inner[1] + 14))
    text = "AUCTION" if large else "ANTIQUES"
    f = font(ac.SERIF_FONT, 30 if large else 24)
    tw = d.textlength(text, font=f)
    ty = inner[3] - (52 if large else 42)
    d.text(((W - tw) / 2 + 2, ty + 2), text, font=f, fill=(40, 20, 6, 255))
    d.text(((W - tw) / 2, ty), text, font=f, fill=(244, 214, 128, 255))
    return img.resize((LG_W, LG_H), Image.LANCZOS)


# ---------------------------------------------------------------- faces

_emoji_cache = {}


def render_emoji(ch):
    """One emoji at the font's strike size, cropped to its pixels."""
    if ch in _emoji_cache:
        return _emoji_cache[ch].copy()
    f = font(ac.EMOJI_FONT, ac.EMOJI_STRIKE)
    img = Image.new("RGBA", (180, 160), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    text = ch if (len(ch) > 1 or ord(ch) >= 0x1F000) else ch + "\uFE0F"
    d.text((10, 10), text, font=f, embedded_color=True)
    box = img.getbbox()
    if box is None:
        raise SystemExit("emoji %r has no picture in %s" % (ch, ac.EMOJI_FONT))
    img = img.crop(box)
    _emoji_cache[ch] = img
    return img.copy()


def fit(img, w, h):
    k = min(w / img.width, h / img.height)
    return img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))), Image.LANCZOS)


def hue_turn(img, degrees):
    r, g, b, a = img.split()
    hsv = Image.merge("RGB", (r, g, b)).convert("HSV")
    h, s, v = hsv.split()
    shift = int(round(degrees / 360.0 * 255)) % 256
    h = h.point(lambda x: (x + shift) % 256)
    rgb = Image.merge("HSV", (h, s, v)).convert("RGB")
    out = rgb.convert("RGBA")
    out.putalpha(a)
    return out


TINTS = {
    "gold": ((70, 40, 0), (214, 160, 40), (255, 244, 180)),
    "silver": ((40, 44, 56), (160, 168, 182), (250, 252, 255)),
    "bronze": ((50, 24, 8), (170, 100, 48), (250, 204, 150)),
    "ivory": ((96, 84, 60), (226, 214, 184), (255, 252, 240)),
}


def tint(img, name):
    lo, mid, hi = TINTS[name]
    a = img.getchannel("A")
    grey = ImageOps.autocontrast(img.convert("L"), cutoff=1)
    out = ImageOps.colorize(grey, lo, hi, mid).convert("RGBA")
    out.putalpha(a)
    return out


def family_colour(family):
    hue = (zlib.crc32(family.encode()) % 360) / 360.0
    import colorsys
    r, g, b = colorsys.hsv_to_rgb(hue, 0.30, 0.97)
    return int(r * 255), int(g * 255), int(b * 255)


def draw_pipe(variant):
    rnd = random.Random(100 + variant)
    W, H = 240, 240
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    woods = [(120, 64, 28), (78, 42, 20), (160, 96, 48), (60, 36, 24), (140, 80, 40), (196, 150, 100), (100, 50, 30)]
    wood = woods[variant % len(woods)]
    bent = variant % 2 == 1
    bowl = (130, 70, 200, 180) if variant % 3 else (120, 50, 200, 180)
    # stem
    if bent:
        d.line([(20, 90), (70, 110), (110, 150), (140, 160)], fill=(30, 24, 20, 255), width=16, joint="curve")
    else:
        d.line([(10, 110), (140, 140)], fill=(30, 24, 20, 255), width=16)
    d.line([(60, 124 if not bent else 116), (140, 145)], fill=shade(wood, 0.8) + (255,), width=18)
    # bowl with rim
    d.rounded_rectangle(bowl, radius=28, fill=wood + (255,), outline=shade(wood, 0.55) + (255,), width=5)
    d.ellipse((bowl[0] - 2, bowl[1] - 14, bowl[2] + 2, bowl[1] + 14), fill=(40, 26, 16, 255),
              outline=shade(wood, 0.7) + (255,), width=5)
    band = [(220, 190, 80), (200, 200, 210), (180, 40, 40), (30, 30, 30)][variant % 4]
    d.rectangle((bowl[0], bowl[1] + 60, bowl[2], bowl[1] + 72), fill=band + (255,))
    d.line([(bowl[0] + 16, bowl[1] + 22), (bowl[0] + 16, bowl[3] - 30)], fill=(255, 255, 255, 90), width=8)
    if variant >= 4:  # antique pipes carry a carved ring and smoke
        for i in range(3):
            x = 165 + rnd.randint(-6, 6)
            d.arc((x - 20, 10 + i * 18, x + 20, 40 + i * 18), 200, 340 if i % 2 else 160, fill=(200, 200, 210, 200), width=5)
    return img.crop(img.getbbox())


def draw_rug(variant):
    rnd = random.Random(200 + variant)
    W, H = 180, 240
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    palettes = [((150, 30, 40), (230, 190, 110), (30, 40, 90)), ((30, 70, 120), (220, 210, 180), (160, 40, 40)),
                ((50, 100, 60), (240, 220, 160), (120, 40, 60)), ((120, 20, 30), (250, 220, 120), (20, 20, 40)),
                ((70, 40, 110), (230, 200, 150), (30, 110, 110)), ((170, 90, 30), (250, 240, 210), (40, 60, 100))]
    base, light, accent = palettes[variant % len(palettes)]
    for x in range(20, W - 20, 8):  # fringe
        d.line([(x, 6), (x, 24)], fill=(240, 230, 210, 255), width=3)
        d.line([(x, H - 24), (x, H - 6)], fill=(240, 230, 210, 255), width=3)
    d.rectangle((14, 22, W - 15, H - 23), fill=base + (255,))
    d.rectangle((24, 32, W - 25, H - 33), outline=light + (255,), width=6)
    for y in range(44, H - 44, 16):  # border pattern
        d.rectangle((30, y, 38, y + 8), fill=accent + (255,))
        d.rectangle((W - 39, y, W - 31, y + 8), fill=accent + (255,))
    cx, cy = W // 2, H // 2
    shape = variant % 3
    if shape == 0:
        d.polygon([(cx, cy - 60), (cx + 40, cy), (cx, cy + 60), (cx - 40, cy)], fill=light + (255,))
        d.polygon([(cx, cy - 34), (cx + 22, cy), (cx, cy + 34), (cx - 22, cy)], fill=accent + (255,))
    elif shape == 1:
        d.ellipse((cx - 44, cy - 60, cx + 44, cy + 60), fill=light + (255,))
        d.ellipse((cx - 24, cy - 34, cx + 24, cy + 34), fill=accent + (255,))
    else:
        for i in range(3):
            y = cy - 50 + i * 50
            d.polygon([(cx, y - 20), (cx + 30, y), (cx, y + 20), (cx - 30, y)], fill=(light if i % 2 else accent) + (255,))
    if variant >= 3:  # antique rugs: a gold medallion dot pattern
        for _ in range(10):
            x, y = rnd.randint(50, W - 50), rnd.randint(50, H - 50)
            d.ellipse((x - 4, y - 4, x + 4, y + 4), fill=(250, 210, 90, 255))
    return img


def frame_around(pic, kind, w, h):
    """Places the picture inside a frame of the given kind, fitting w x h."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind in ("gold", "silver", "wood"):
        col = {"gold": (212, 164, 48), "silver": (176, 184, 196), "wood": (120, 72, 34)}[kind]
        d.rectangle((0, 0, w - 1, h - 1), fill=shade(col, 0.7) + (255,))
        d.rectangle((5, 5, w - 6, h - 6), fill=col + (255,))
        d.rectangle((12, 12, w - 13, h - 13), fill=shade(col, 0.6) + (255,))
        d.rectangle((15, 15, w - 16, h - 16), fill=(250, 246, 232, 255))
        p = fit(pic, w - 36, h - 36)
    elif kind == "oval":
        d.ellipse((0, 0, w - 1, h - 1), fill=(200, 160, 60, 255))
        d.ellipse((8, 8, w - 9, h - 9), fill=(250, 236, 214, 255))
        p = fit(pic, int(w * 0.62), int(h * 0.62))
    elif kind == "stamp":
        d.rectangle((0, 0, w - 1, h - 1), fill=(252, 250, 244, 255))
        step = 14
        for x in range(step // 2, w, step):
            d.ellipse((x - 4, -4, x + 4, 4), fill=(0, 0, 0, 0))
            d.ellipse((x - 4, h - 5, x + 4, h + 3), fill=(0, 0, 0, 0))
        for y in range(step // 2, h, step):
            d.ellipse((-4, y - 4, 4, y + 4), fill=(0, 0, 0, 0))
            d.ellipse((w - 5, y - 4, w + 3, y + 4), fill=(0, 0, 0, 0))
        d.rectangle((12, 12, w - 13, h - 13), outline=(180, 60, 50, 255), width=3)
        p = fit(pic, w - 40, h - 44)
    elif kind == "cage":
        p = fit(pic, int(w * 0.6), int(h * 0.5))
        img.alpha_composite(p, ((w - p.width) // 2, h - p.height - 24))
        gold = (190, 150, 50, 255)
        d.rectangle((6, h - 20, w - 7, h - 8), fill=gold)
        d.arc((6, 10, w - 7, h + 40), 180, 360, fill=gold, width=5)
        for i in range(1, 6):
            x = 6 + i * (w - 12) // 6
            d.line([(x, 24 + abs(3 - i) * 8), (x, h - 20)], fill=gold, width=3)
        d.ellipse((w // 2 - 8, 0, w // 2 + 8, 16), outline=gold, width=4)
        return img
    else:
        raise SystemExit("unknown frame %r" % kind)
    img.alpha_composite(p, ((w - p.width) // 2, (h - p.height) // 2))
    return img


def badge(text, hue=None):
    """A round numeral; faces that differ in colour get a badge of that colour too."""
    import colorsys
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if hue is None:
        ring, fill, ink = (120, 30, 30), (250, 246, 236), (110, 20, 20)
    else:
        r, g, b = colorsys.hsv_to_rgb((float(hue) % 360) / 360.0, 0.85, 0.72)
        ring, fill, ink = (40, 30, 20), (int(r * 255), int(g * 255), int(b * 255)), (255, 255, 255)
    d.ellipse((0, 0, size - 1, size - 1), fill=ring + (255,))
    d.ellipse((4, 4, size - 5, size - 5), fill=fill + (255,))
    f = font(ac.TEXT_FONT, 40 if len(text) == 1 else 31)
    box = d.textbbox((0, 0), text, font=f)
    d.text(((size - (box[2] - box[0])) / 2 - box[0], (size - (box[3] - box[1])) / 2 - box[1]), text,
           font=f, fill=ink + (255,))
    return img


def picture(face):
    o = face.opts
    if "draw" in o:
        kind, _, var = o["draw"].partition(":")
        pic = {"pipe": draw_pipe, "rug": draw_rug}[kind](int(var or 0))
    else:
        pic = render_emoji(face.picture)
    if "hue" in o:
        pic = hue_turn(pic, float(o["hue"]))
    if "tint" in o:
        pic = tint(pic, o["tint"])
    if "flip" in o:
        pic = ImageOps.mirror(pic)
    return pic


def large_face(face):
    """128x176 face on a transparent ground, with the family's tinted plate behind it."""
    o = face.opts
    img = Image.new("RGBA", (LG_W, LG_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    plate = family_colour(face.family)
    d.rounded_rectangle((6, 6, LG_W - 7, LG_H - 7), radius=16, fill=plate + (110,))
    d.rounded_rectangle((6, 6, LG_W - 7, LG_H - 7), radius=16, outline=shade(plate, 0.7) + (150,), width=3)
    pic = picture(face)
    area_w, area_h = LG_W - 20, LG_H - 30
    if "frame" in o:
        pic = frame_around(pic, o["frame"], area_w, int(area_h * 0.9))
    count = int(o.get("count", 1))
    if count == 1:
        p = fit(pic, area_w, area_h)
        img.alpha_composite(p, ((LG_W - p.width) // 2, (LG_H - p.height) // 2))
    elif count == 2:
        p = fit(pic, area_w * 0.62, area_h * 0.62)
        img.alpha_composite(p, (8, 14))
        img.alpha_composite(p, (LG_W - p.width - 8, LG_H - p.height - 14))
    else:
        p = fit(pic, area_w * 0.52, area_h * 0.5)
        img.alpha_composite(p, ((LG_W - p.width) // 2, 10))
        img.alpha_composite(p, (8, LG_H - p.height - 12))
        img.alpha_composite(p, (LG_W - p.width - 8, LG_H - p.height - 12))
    if "extra" in o:
        e = fit(render_emoji(o["extra"]), 52, 52)
        img.alpha_composite(e, (LG_W - e.width - 6, 6))
    if "badge" in o:
        b = badge(str(o["badge"]), o.get("hue"))
        img.alpha_composite(b, (LG_W - b.width - 6, LG_H - b.height - 6))
    return img


def medium_face(large):
    return large.resize((MD_W, MD_H), Image.LANCZOS)


def make_face(args):
    face, out = args
    lg = large_face(face)
    md = medium_face(lg)
    base = os.path.join(out, "tiles", face.path)
    save(lg, base + "_lg.png")
    save(md, base + "_md.png")
    return face.name, png_bytes(md)


# ---------------------------------------------------------------- sheet

def on_board(body, md):
    tile = body.copy()
    k = 11.0 / 15.0
    f = md.resize((round(md.width * k), round(md.height * k)), Image.LANCZOS)
    cx, cy = body.width / 2 + 3, body.height / 2 - 3
    tile.alpha_composite(f, (int(cx - f.width / 2), int(cy - f.height / 2)))
    return tile


def contact_sheet(faces, mds, bodies):
    cols, cw, ch = 20, 84, 92
    rows = (len(faces) + cols - 1) // cols + 1
    sheet = Image.new("RGBA", (cols * cw, rows * ch + 10), (60, 70, 64, 255))
    d = ImageDraw.Draw(sheet)
    f = font(ac.TEXT_FONT, 9)
    for i, (name, img) in enumerate(sorted(bodies.items())):
        x, y = (i % cols) * cw, 0
        sheet.alpha_composite(img, (x + (cw - img.width) // 2, y + 4))
        d.text((x + 2, y + ch - 16), name[:16], font=f, fill=(255, 255, 255, 255))
    for i, face in enumerate(faces):
        x, y = (i % cols) * cw, (i // cols + 1) * ch
        kind = "jarvo" if face.suit == 0 else ("antique" if face.suit >= 78 else "ordinary")
        tile = on_board(bodies["tile_" + {"ordinary": "off", "antique": "antique", "jarvo": "jarvo"}[kind]], mds[face.name])
        tile = tile.resize((tile.width * 3 // 2, tile.height * 3 // 2), Image.LANCZOS)
        sheet.alpha_composite(tile, (x + (cw - tile.width) // 2, y + 2))
        d.text((x + 2, y + ch - 12), face.name[:15], font=f, fill=(255, 255, 255, 255))
    return sheet


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--review", required=True)
    args = ap.parse_args()
    faces = ac.load_faces()
    names = [f.name for f in faces]
    if len(faces) != 347 or len(set(names)) != 347:
        raise SystemExit("faces.txt must list 347 different faces")

    blank = os.path.join(args.out, "tiles", "blank")
    bodies = {}
    for kind, stem in (("ordinary", "tile"), ("antique", "tile_antique"), ("jarvo", "tile_jarvo")):
        rest = "tile_off" if kind == "ordinary" else stem
        bodies[rest] = board_body(kind, "rest")
        bodies[stem + "_on"] = board_body(kind, "on")
        bodies[(stem if kind != "ordinary" else "tile_off") + "_hint"] = board_body(kind, "hint")
    bodies["tile_medium_headon"] = headon_body("ordinary")
    bodies["tile_medium_antique_headon"] = headon_body("antique")
    bodies["tile_medium_jarvo_headon"] = headon_body("jarvo")
    for name, img in bodies.items():
        save(img, os.path.join(blank, name + ".png"))
    save(logo_sign(True), os.path.join(blank, "logo_sign_large.png"))
    save(logo_sign(False), os.path.join(blank, "logo_sign_normal.png"))

    with multiprocessing.Pool(min(16, os.cpu_count() or 1)) as pool:
        mds = dict((n, Image.open(io.BytesIO(b)).convert("RGBA"))
                   for n, b in pool.map(make_face, [(f, args.out) for f in faces], chunksize=8))
    os.makedirs(args.review, exist_ok=True)
    save(contact_sheet(faces, mds, bodies), os.path.join(args.review, "tiles_contact_sheet.png"))


if __name__ == "__main__":
    main()
