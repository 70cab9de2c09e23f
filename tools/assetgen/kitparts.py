# Interface pieces of the kit: button plates and their states, toggles, panels, plaques, cursors, small pictures.
import math

import cairo
from PIL import Image, ImageChops, ImageEnhance

import kitdraw as kd
import style as st


# ---------------------------------------------------------------- plates

def _plate_path(ctx, x, y, w, h, shape):
    if shape == "round":
        ctx.new_sub_path()
        ctx.arc(x + w / 2.0, y + h / 2.0, min(w, h) / 2.0, 0, 2 * math.pi)
    elif shape == "pill":
        kd.rounded_rect(ctx, x, y, w, h, h / 2.0)
    else:
        kd.rounded_rect(ctx, x, y, w, h, st.RADIUS["button"])


def _face(w, h, look, margin, shape, pressed, seed):
    """The plate alone (no shadow): gradient face, material grain, rim and bevel lines."""
    top, bottom, rim = (st.rgb(c) for c in st.PLATES[look])
    surface, ctx = kd.canvas(w, h)
    x, y, pw, ph = margin, margin, w - 2 * margin, h - 2 * margin
    if pressed:
        y += 1
    _plate_path(ctx, x, y, pw, ph, shape)
    stops = [(0, bottom), (1, top)] if pressed else [(0, top), (0.55, kd.mix(top, bottom, 0.6)), (1, bottom)]
    ctx.set_source(kd.linear(0, y, 0, y + ph, stops))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf(rim), 1)
    ctx.set_line_width(st.STROKE["rim"])
    ctx.stroke()
    img = kd.to_pil(surface)
    # material grain inside the plate
    if look == "wood":
        tex = kd.streak_noise(w, h, max(30, w / 2), 2.5, seed)
        img = kd.textured(img, tex, 0.22)
    elif look in ("brass", "green", "velvet"):
        tex = kd.streak_noise(w, h, max(20, w / 3), 1.0, seed)
        img = kd.textured(img, tex, 0.08)
    else:
        img = kd.textured(img, kd.noise(w, h, 8, seed), 0.08)
    # bevel: a light line inside the top edge, a dark one inside the bottom
    surface, ctx = kd.canvas(w, h)
    inset = 2.5
    _plate_path(ctx, x + inset, y + inset, pw - 2 * inset, ph - 2 * inset, shape)
    if pressed:
        ctx.set_source(kd.linear(0, y, 0, y + ph, [(0, "shadow", 0.45), (0.5, "shadow", 0.0)]))
    else:
        ctx.set_source(kd.linear(0, y, 0, y + ph, [(0, (255, 255, 240), 0.75), (0.45, (255, 255, 240), 0.0),
                                                   (0.8, "shadow", 0.0), (1, "shadow", 0.35)]))
    ctx.set_line_width(1.4)
    ctx.stroke()
    if not pressed:  # a soft sheen across the upper half
        _plate_path(ctx, x + 3, y + 3, pw - 6, ph * 0.46, shape if shape != "round" else "pill")
        ctx.set_source(kd.linear(0, y, 0, y + ph * 0.5, [(0, (255, 255, 255), 0.28), (1, (255, 255, 255), 0.02)]))
        ctx.fill()
    img.alpha_composite(kd.to_pil(surface))
    return img


def plate(w, h, look="brass", state="up", shape="rounded", margin=4, seed=1):
    """One state of a button plate, w x h with its shadow inside the margin."""
    pressed = state == "down"
    face = _face(w, h, look, margin, shape, pressed, seed)
    if state == "over":
        face = ImageEnhance.Brightness(face).enhance(st.STATE_LIGHT["over"])
    elif state == "down":
        face = ImageEnhance.Brightness(face).enhance(st.STATE_LIGHT["down"])
    elif state == "disabled":
        a = face.getchannel("A")
        grey = ImageEnhance.Color(face).enhance(0.15)
        grey = Image.blend(grey, Image.new("RGBA", face.size, st.rgb("disabled") + (255,)), 0.45)
        grey.putalpha(a.point(lambda v: int(v * 0.8)))
        face = grey
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if state != "disabled":
        out.alpha_composite(kd.drop_shadow(face.getchannel("A"), dy=1 if pressed else st.SHADOW["dy"] - 1,
                                           blur=1.2 if pressed else st.SHADOW["blur"] - 1))
    if state in ("over", "glow"):
        g = st.GLOW
        width = min(g["width"], margin + 2) if state == "over" else min(g["width"], margin * 2)
        halo = kd.glow(face.getchannel("A"), g["colour"], width, g["alpha"] * (0.55 if state == "over" else 1))
        out.alpha_composite(halo)
    out.alpha_composite(face)
    if state == "glow":  # a bright gold rim on top
        surface, ctx = kd.canvas(w, h)
        _plate_path(ctx, margin + 1, margin + 1, w - 2 * margin - 2, h - 2 * margin - 2, shape)
        ctx.set_source_rgba(*st.rgbf(st.GLOW["colour"]), 0.9)
        ctx.set_line_width(2)
        ctx.stroke()
        out.alpha_composite(kd.to_pil(surface))
    return out


def _icon_overlay(img, icon, state):
    """Draws a glyph (arrow, cross, tick) on a plate, following the plate's state."""
    w, h = img.size
    surface, ctx = kd.canvas(w, h)
    dy = 1 if state == "down" else 0
    cx, cy, s = w / 2.0, h / 2.0 + dy, min(w, h) * 0.22
    ink = st.rgbf("ink") if state != "disabled" else st.rgbf("disabled", 0.8)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    turn = {"right": 0, "down": 90, "left": 180, "up": 270}
    if icon in turn:
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(turn[icon]))
        ctx.move_to(s * 1.0, 0)
        ctx.line_to(-s * 0.6, -s * 0.95)
        ctx.line_to(-s * 0.6, s * 0.95)
        ctx.close_path()
    elif icon == "close":
        ctx.move_to(cx - s * 0.8, cy - s * 0.8)
        ctx.line_to(cx + s * 0.8, cy + s * 0.8)
        ctx.move_to(cx + s * 0.8, cy - s * 0.8)
        ctx.line_to(cx - s * 0.8, cy + s * 0.8)
    elif icon == "tick":
        ctx.move_to(cx - s, cy)
        ctx.line_to(cx - s * 0.25, cy + s * 0.8)
        ctx.line_to(cx + s, cy - s * 0.8)
    path = ctx.copy_path()
    # engraved: a light edge below, the ink above
    ctx.save()
    ctx.translate(0, 1)
    ctx.new_path()
    ctx.append_path(path)
    ctx.set_source_rgba(1, 1, 0.9, 0.45)
    _ink(ctx, icon)
    ctx.restore()
    ctx.new_path()
    ctx.append_path(path)
    ctx.set_source_rgba(*ink, 1)
    _ink(ctx, icon)
    img = img.copy()
    img.alpha_composite(kd.to_pil(surface))
    return img


def _ink(ctx, icon):
    if icon in ("close", "tick"):
        ctx.set_line_width(3.2)
        ctx.stroke()
    else:
        ctx.fill()


def button(p):
    """A button plate in each state: writes <name>_up, _over, _down, _disabled (and _glow where asked)."""
    w, h = p["size"]
    states = p.get("states", "up,over,down,disabled").split(",")
    if "glow" in p.get("extra", "").split(","):
        states.append("glow")
    look, shape = p.get("look", "brass"), p.get("shape", "rounded")
    margin = int(p.get("margin", 4))
    out = {}
    for s in states:
        img = plate(w, h, look, s, shape, margin, p["seed"])
        if "icon" in p:
            img = _icon_overlay(img, p["icon"], s)
        out["_" + s] = img
    return out


def toggle(p):
    """A check box for toggle buttons: _off, _on, _off_over, _on_over (the engine's four toggle layers)."""
    w, h = p["size"]
    out = {}
    for on in (False, True):
        for over in (False, True):
            img = plate(w, h, p.get("look", "paper"), "over" if over else "up", "rounded", int(p.get("margin", 3)),
                        p["seed"])
            if on:
                img = _icon_overlay(img, "tick", "up")
            out["_" + ("on" if on else "off") + ("_over" if over else "")] = img
    return out


# ---------------------------------------------------------------- panels

def _corner_ornament(ctx, x, y, sx, sy, size, colour):
    """A small brass flourish in a corner, mirrored by the signs sx, sy."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(sx, sy)
    ctx.move_to(0, size)
    ctx.curve_to(0, size * 0.4, size * 0.4, 0, size, 0)
    ctx.move_to(size * 0.18, size * 0.72)
    ctx.curve_to(size * 0.3, size * 0.35, size * 0.55, size * 0.2, size * 0.72, size * 0.18)
    ctx.restore()
    ctx.set_source_rgba(*st.rgbf(colour), 0.9)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(sx, sy)
    ctx.arc(size * 0.28, size * 0.28, size * 0.09, 0, 2 * math.pi)
    ctx.restore()
    ctx.fill()


def panel(p):
    """A dialog ground: parchment in a frame (wood, brass or none), with a soft shadow and corner flourishes."""
    w, h = p["size"]
    frame = p.get("frame", "wood")
    border = int(p.get("border", 12 if frame != "none" else 0))
    margin = int(p.get("margin", 8))
    seed = p["seed"]
    r = st.RADIUS["panel"]
    ix, iy, iw, ih = margin, margin, w - 2 * margin, h - 2 * margin
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    mask_s, mctx = kd.canvas(w, h)
    kd.rounded_rect(mctx, ix, iy, iw, ih, r)
    mctx.set_source_rgba(1, 1, 1, 1)
    mctx.fill()
    outer = kd.to_pil(mask_s).getchannel("A")
    img.alpha_composite(kd.drop_shadow(outer, dy=4, blur=5, opacity=0.5))
    if frame != "none":
        base = {"wood": "walnut", "brass": "brass", "velvet": "velvet"}[frame]
        if frame == "wood":
            mat = kd.wood(w, h, seed, base)
        else:
            mat = Image.new("RGBA", (w, h), st.rgb(base) + (255,))
            mat = kd.textured(mat, kd.streak_noise(w, h, 40, 1.0, seed), 0.12)
        img.paste(mat, (0, 0), outer)
        # bevel on the frame
        s, ctx = kd.canvas(w, h)
        kd.rounded_rect(ctx, ix + 1.5, iy + 1.5, iw - 3, ih - 3, r - 1)
        ctx.set_source(kd.linear(0, iy, 0, iy + ih, [(0, (255, 240, 200), 0.55), (0.5, (255, 240, 200), 0.05),
                                                     (1, "shadow", 0.5)]))
        ctx.set_line_width(2)
        ctx.stroke()
        img.alpha_composite(kd.to_pil(s))
    # paper
    px, py, pw, ph = ix + border, iy + border, iw - 2 * border, ih - 2 * border
    pr = max(3, r - border // 2) if frame != "none" else r
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, px, py, pw, ph, pr)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    pmask = kd.to_pil(s).getchannel("A")
    sheet = kd.paper(w, h, seed + 5, p.get("paper", "paper"), edge_dark=0.0)
    sheet = kd.vignette(sheet.crop((px, py, px + pw, py + ph)), 0.22, seed)
    full = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    full.paste(sheet, (px, py))
    img.paste(full, (0, 0), ImageChops.multiply(pmask, full.getchannel("A")))
    # inner shadow where the paper meets the frame, a ruled line and corner flourishes
    s, ctx = kd.canvas(w, h)
    if frame != "none":
        kd.rounded_rect(ctx, px + 1, py + 1, pw - 2, ph - 2, pr)
        ctx.set_source_rgba(*st.rgbf("shadow"), 0.35)
        ctx.set_line_width(2.5)
        ctx.stroke()
    inset = 10
    if pw > 80 and ph > 60:
        kd.rounded_rect(ctx, px + inset, py + inset, pw - 2 * inset, ph - 2 * inset, 4)
        ctx.set_source_rgba(*st.rgbf("paper_edge"), 0.7)
        ctx.set_line_width(1.2)
        ctx.stroke()
        size = min(28, pw / 8, ph / 6)
        o = inset + 4
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.9)
        for (cx, cy, sx, sy) in ((px + o, py + o, 1, 1), (px + pw - o, py + o, -1, 1),
                                 (px + o, py + ph - o, 1, -1), (px + pw - o, py + ph - o, -1, -1)):
            _corner_ornament(ctx, cx, cy, sx, sy, size, "brass_dark")
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def plaque(p):
    """An engraved brass plate with two screws, for scores and titles."""
    w, h = p["size"]
    look = p.get("look", "brass")
    img = plate(w, h, look, "up", "rounded", int(p.get("margin", 4)), p["seed"])
    s, ctx = kd.canvas(w, h)
    m = int(p.get("margin", 4)) + 6
    kd.rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, st.RADIUS["plaque"])
    ctx.set_source_rgba(*st.rgbf(st.PLATES[look][2]), 0.6)
    ctx.set_line_width(1.2)
    ctx.stroke()
    if w > 3 * h:
        for sx in (m + 9, w - m - 9):
            _screw(ctx, sx, h / 2.0, min(4.5, h / 8.0))
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def _screw(ctx, x, y, r):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(kd.radial(x, y, 0, r, [(0, "brass_light"), (1, "brass_dark")], x - r / 3, y - r / 3))
    ctx.fill()
    ctx.move_to(x - r * 0.7, y + r * 0.3)
    ctx.line_to(x + r * 0.7, y - r * 0.3)
    ctx.set_source_rgba(*st.rgbf("ink"), 0.8)
    ctx.set_line_width(1)
    ctx.stroke()


# ---------------------------------------------------------------- cursors

def _keyed(surface):
    """Cursor pixels on the engine's key colour: no partial transparency survives the key."""
    img = kd.to_pil(surface)
    out = Image.new("RGB", img.size, st.rgb("cursor_key"))
    a = img.getchannel("A").point(lambda v: 255 if v >= 128 else 0)
    out.paste(img.convert("RGB"), (0, 0), a)
    return out


def cursor(p):
    """32x32 pointer on the key colour, its active point at (1, 1): the arrow or the magnifier."""
    w, h = p["size"]
    surface, ctx = kd.canvas(w, h)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    kind = p.get("kind", "arrow")
    if kind == "arrow":
        pts = [(1, 1), (1, 19), (5.5, 15), (9, 22.5), (12.5, 21), (9.5, 14), (15, 14)]
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.close_path()
        ctx.set_source(kd.linear(0, 1, 12, 18, [(0, "paper_light"), (0.6, "brass_light"), (1, "brass")]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*st.rgbf("ink"), 1)
        ctx.set_line_width(1.6)
        ctx.stroke()
        ctx.rectangle(1, 1, 1, 1)
        ctx.fill()
    else:
        cx, cy, r = 13.5, 13.5, 8.5
        # handle first, under the ring
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.move_to(cx + r * 0.75, cy + r * 0.75)
        ctx.line_to(29, 29)
        ctx.set_source_rgba(*st.rgbf("ink"), 1)
        ctx.set_line_width(6.5)
        ctx.stroke()
        ctx.move_to(cx + r * 0.9, cy + r * 0.9)
        ctx.line_to(28.2, 28.2)
        ctx.set_source_rgba(*st.rgbf("walnut"), 1)
        ctx.set_line_width(3.5)
        ctx.stroke()
        ctx.arc(cx, cy, r + 2, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("ink"), 1)
        ctx.fill()
        ctx.arc(cx, cy, r + 1, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("brass"), 1)
        ctx.fill()
        ctx.arc(cx, cy, r - 1, 0, 2 * math.pi)
        ctx.set_source(kd.linear(cx - r, cy - r, cx + r, cy + r, [(0, (236, 246, 250)), (1, (150, 186, 200))]))
        ctx.fill()
        ctx.arc(cx - 2.5, cy - 2.5, 2.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        # the pointing tip at the active point, leading into the ring
        ctx.move_to(1, 1)
        ctx.line_to(8, 3)
        ctx.line_to(3, 8)
        ctx.close_path()
        ctx.set_source_rgba(*st.rgbf("ink"), 1)
        ctx.fill()
        ctx.rectangle(1, 1, 1, 1)
        ctx.fill()
    return {"": _keyed(surface)}


# ---------------------------------------------------------------- small pictures

def diamond(p):
    """A cut gem seen from the side: crown facets over a pointed pavilion."""
    w, h = p["size"]
    s, ctx = kd.canvas(w, h)
    m = 1.0
    top, girdle, bottom = h * 0.12, h * 0.38, h - m
    l, r, cx = m, w - m, w / 2.0
    tl, tr = w * 0.28, w * 0.72
    facets = [
        ([(tl, top), (tr, top), (cx, girdle)], (236, 250, 255)),
        ([(l, girdle), (tl, top), (cx, girdle)], (170, 220, 246)),
        ([(r, girdle), (tr, top), (cx, girdle)], (120, 186, 232)),
        ([(l, girdle), (cx, girdle), (cx, bottom)], (110, 176, 226)),
        ([(r, girdle), (cx, girdle), (cx, bottom)], (64, 126, 196)),
    ]
    for pts, col in facets:
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.close_path()
        ctx.set_source_rgba(*st.rgbf(col), 1)
        ctx.fill()
    ctx.move_to(l, girdle)
    ctx.line_to(tl, top)
    ctx.line_to(tr, top)
    ctx.line_to(r, girdle)
    ctx.line_to(cx, bottom)
    ctx.close_path()
    ctx.set_source_rgba(*st.rgbf((30, 60, 110)), 1)
    ctx.set_line_width(max(1.0, w / 18.0))
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    img = kd.to_pil(s)
    # a twinkle
    s, ctx = kd.canvas(w, h)
    ctx.arc(w * 0.36, h * 0.22, max(1.0, w / 10.0), 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
    img.alpha_composite(kd.to_pil(s))
    return {"": kd.with_shadow(img, dy=1, blur=0.8, opacity=0.5)}


def dot(p):
    """A map dot: a round stud in brown or yellow, faded for days not yet reached."""
    w, h = p["size"]
    colour = p.get("colour", "brown")
    base = {"brown": (120, 70, 36), "yellow": (240, 196, 60), "red": (170, 40, 36)}[colour]
    faded = p.get("faded") == "yes"
    s, ctx = kd.canvas(w, h)
    cx, cy = w / 2.0, h / 2.0 - 0.5
    r = min(w, h) / 2.0 - 2
    if p.get("halo") == "yes":
        ctx.arc(cx, cy, r + 1.5, 0, 2 * math.pi)
        ctx.set_source(kd.radial(cx, cy, r * 0.5, r + 1.5, [(0, st.GLOW["colour"], 0.9), (1, st.GLOW["colour"], 0)]))
        ctx.fill()
        r *= 0.7
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(kd.radial(cx, cy, 0, r, [(0, kd.shade(base, 1.45)), (0.7, base), (1, kd.shade(base, 0.6))],
                             cx - r * 0.35, cy - r * 0.35))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf(kd.shade(base, 0.45)), 1)
    ctx.set_line_width(1.2)
    ctx.stroke()
    img = kd.to_pil(s)
    if faded:
        a = img.getchannel("A").point(lambda v: int(v * 0.5))
        img = ImageEnhance.Color(img).enhance(0.35)
        img.putalpha(a)
    else:
        img = kd.with_shadow(img, dy=1, blur=1.0, opacity=0.5)
    return {"": img}


def _cameo_profile(ctx, cx, cy, s, who):
    """A profile facing left, in cameo style: head, neck and shoulders as one silhouette."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(s, s)
    # coordinates in a 100-unit box centred on the head
    ctx.move_to(8, -44)
    if who == "lady":
        # swept-up hair with a bun
        ctx.curve_to(30, -58, 50, -40, 44, -18)
        ctx.curve_to(58, -22, 62, -4, 48, 2)
        ctx.curve_to(40, 4, 36, 0, 34, -2)
    else:
        ctx.curve_to(30, -50, 40, -30, 36, -8)
    ctx.curve_to(36, 8, 30, 18, 24, 26)       # back of head to nape
    ctx.curve_to(22, 36, 26, 44, 40, 52)      # neck to shoulder
    ctx.curve_to(46, 56, 50, 62, 52, 70)
    ctx.line_to(-46, 70)
    ctx.curve_to(-44, 58, -30, 50, -16, 46)   # chest
    ctx.curve_to(-8, 40, -8, 32, -10, 26)     # throat
    ctx.curve_to(-14, 22, -18, 20, -18, 16)   # chin
    ctx.curve_to(-22, 14, -22, 10, -19, 8)
    ctx.curve_to(-22, 6, -24, 4, -22, 1)      # lips
    ctx.curve_to(-24, -2, -28, -4, -28, -8)   # nose tip
    ctx.curve_to(-26, -14, -22, -18, -20, -22)  # bridge
    ctx.curve_to(-22, -30, -18, -40, -8, -44)  # brow to crown
    ctx.curve_to(-4, -46, 2, -46, 8, -44)
    ctx.close_path()
    ctx.restore()


def portrait(p):
    """An appraiser as a cameo: a pale profile on a coloured oval in a brass frame."""
    w, h = p["size"]
    who = p.get("who", "gent")
    ground = st.rgb(p.get("ground", "teal"))
    s, ctx = kd.canvas(w, h)
    cx, cy = w / 2.0, h / 2.0
    rx, ry = w / 2.0 - 4, h / 2.0 - 4

    def oval(k):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(rx * k, ry * k)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()

    oval(1.0)
    ctx.set_source(kd.linear(0, 0, w, h, [(0, "brass_light"), (0.5, "brass"), (1, "brass_dark")]))
    ctx.fill()
    oval(0.9)
    ctx.set_source(kd.linear(0, h, w, 0, [(0, "brass_light"), (0.5, "brass"), (1, "brass_dark")]))
    ctx.fill()
    oval(0.84)
    ctx.set_source(kd.radial(cx, cy * 0.8, 0, ry, [(0, kd.shade(ground, 1.3)), (1, kd.shade(ground, 0.7))]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    scale = min(rx, ry) * 0.0125
    # the profile in shell-white, with a soft dark offset behind it for relief
    _cameo_profile(ctx, cx + 3, cy + 3 + ry * 0.02, scale * 1.0, who)
    ctx.set_source_rgba(*st.rgbf("shadow"), 0.35)
    ctx.fill()
    _cameo_profile(ctx, cx, cy + ry * 0.02, scale * 1.0, who)
    ctx.set_source(kd.linear(cx - rx, 0, cx + rx, 0, [(0, (255, 250, 240)), (1, (226, 210, 190))]))
    ctx.fill()
    if who == "gent":  # spectacles and a bow tie
        ctx.set_source_rgba(*st.rgbf(ground, 0.7), 1)
        ctx.set_line_width(1.6)
        ctx.arc(cx - 19 * scale, cy - 10 * scale, 5 * scale, 0, 2 * math.pi)
        ctx.stroke()
        ctx.move_to(cx - 24 * scale, cy + 50 * scale)
        ctx.line_to(cx - 14 * scale, cy + 44 * scale)
        ctx.line_to(cx - 14 * scale, cy + 56 * scale)
        ctx.close_path()
        ctx.fill()
    else:  # a pearl earring and a ribbon at the neck
        ctx.arc(cx + 20 * scale, cy + 12 * scale, 3.5 * scale, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx.set_source_rgba(*st.rgbf(ground, 0.7), 1)
        ctx.set_line_width(5 * scale)
        ctx.move_to(cx - 12 * scale, cy + 34 * scale)
        ctx.curve_to(cx, cy + 40 * scale, cx + 14 * scale, cy + 38 * scale, cx + 26 * scale, cy + 32 * scale)
        ctx.stroke()
    ctx.restore()
    img = kd.to_pil(s)
    return {"": kd.with_shadow(img, dy=3, blur=3, opacity=0.45)}


def box(p):
    """The collection box: an open wooden crate with brass corners, seen slightly from above."""
    w, h = p["size"]
    s, ctx = kd.canvas(w, h)
    m = 4
    lip = h * 0.28
    # the open top seen from above: the far rim narrower, the inside dark
    ctx.move_to(m + 10, m + 2)
    ctx.line_to(w - m - 10, m + 2)
    ctx.line_to(w - m, lip + 2)
    ctx.line_to(m, lip + 2)
    ctx.close_path()
    ctx.set_source(kd.linear(0, m, 0, lip, [(0, "walnut"), (1, "walnut_dark")]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("oak_light"), 1)
    ctx.set_line_width(3)
    ctx.stroke()
    img = kd.to_pil(s)
    front = kd.planks(w - 2 * m, int(h - lip - m), p["seed"], "oak", plank=int((h - lip) / 3))
    s2, ctx2 = kd.canvas(w, h)
    kd.rounded_rect(ctx2, m, lip, w - 2 * m, h - lip - m, 4)
    ctx2.set_source_rgba(1, 1, 1, 1)
    ctx2.fill()
    fmask = kd.to_pil(s2).getchannel("A")
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    layer.paste(front, (m, int(lip)))
    img.paste(layer, (0, 0), ImageChops.multiply(fmask, layer.getchannel("A")))
    s3, c = kd.canvas(w, h)
    c.rectangle(m, lip, w - 2 * m, 4)
    c.set_source_rgba(*st.rgbf("oak_light"), 1)
    c.fill()
    for x in (m, w - m - 14):
        for y in (lip, h - m - 14):
            kd.rounded_rect(c, x, y, 14, 14, 3)
            c.set_source(kd.linear(x, y, x + 14, y + 14, [(0, "brass_light"), (1, "brass_dark")]))
            c.fill()
            c.arc(x + 7, y + 7, 1.8, 0, 2 * math.pi)
            c.set_source_rgba(*st.rgbf("ink"), 0.8)
            c.fill()
    # a brass label holder in the middle
    lw, lh = w * 0.32, (h - lip) * 0.26
    lx, ly = (w - lw) / 2, lip + (h - lip) * 0.38
    kd.rounded_rect(c, lx, ly, lw, lh, 2)
    c.set_source(kd.linear(lx, ly, lx, ly + lh, [(0, "brass_light"), (1, "brass")]))
    c.fill_preserve()
    c.set_source_rgba(*st.rgbf("brass_dark"), 1)
    c.set_line_width(1)
    c.stroke()
    img.alpha_composite(kd.to_pil(s3))
    return {"": kd.with_shadow(img, dy=3, blur=3, opacity=0.45)}


def grabber(p):
    """The scroll bar's thumb: a brass capsule with grip lines."""
    w, h = p["size"]
    img = plate(w, h, p.get("look", "brass"), "up", "pill", 2, p["seed"])
    s, ctx = kd.canvas(w, h)
    vertical = h >= w
    for i in (-1, 0, 1):
        if vertical:
            y = h / 2.0 + i * 4
            ctx.move_to(w * 0.3, y)
            ctx.line_to(w * 0.7, y)
        else:
            x = w / 2.0 + i * 4
            ctx.move_to(x, h * 0.3)
            ctx.line_to(x, h * 0.7)
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.9)
    ctx.set_line_width(1.5)
    ctx.stroke()
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def rosette(p):
    """A prize rosette: a pleated ring in velvet round a brass boss, two ribbon tails below."""
    w, h = p["size"]
    s, ctx = kd.canvas(w, h)
    cx, cy = w / 2.0, h * 0.42
    r = min(w, h * 0.84) / 2.0 - 1
    for dx in (-0.28, 0.28):
        x = cx + dx * r
        ctx.move_to(x - r * 0.22, cy)
        ctx.line_to(x + r * 0.22, cy)
        ctx.line_to(x + r * (0.22 + dx), h - 1)
        ctx.line_to(x + dx * r * 0.2, h - 1 - r * 0.3)
        ctx.line_to(x - r * (0.22 - dx), h - 1)
        ctx.close_path()
        ctx.set_source_rgba(*st.rgbf("velvet_dark"), 1)
        ctx.fill()
    _star(ctx, cx, cy, r, r * 0.78, 12)
    ctx.set_source(kd.radial(cx, cy, r * 0.4, r, [(0, (176, 60, 62)), (1, "velvet")]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("velvet_dark"), 1)
    ctx.set_line_width(0.8)
    ctx.stroke()
    ctx.arc(cx, cy, r * 0.46, 0, 2 * math.pi)
    ctx.set_source(kd.radial(cx, cy, 0, r * 0.46, [(0, "brass_light"), (1, "brass_dark")], cx - r * 0.15, cy - r * 0.15))
    ctx.fill()
    return {"": kd.with_shadow(kd.to_pil(s), dy=1, blur=0.8, opacity=0.5)}


def trophy(p):
    """A brass loving cup with two handles on a wooden plinth."""
    w, h = p["size"]
    s, ctx = kd.canvas(w, h)
    cx = w / 2.0
    top, bowl_bottom = h * 0.06, h * 0.5
    half = w * 0.3
    brass = [(0, "brass_dark"), (0.3, "brass_light"), (0.55, "brass"), (1, "brass_dark")]
    # handles behind the bowl
    ctx.set_line_width(max(2.0, w / 22.0))
    for side in (-1, 1):
        ctx.move_to(cx + side * half * 0.9, top + h * 0.06)
        ctx.curve_to(cx + side * half * 1.55, top + h * 0.04, cx + side * half * 1.5, bowl_bottom - h * 0.12,
                     cx + side * half * 0.6, bowl_bottom - h * 0.04)
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
        ctx.stroke()
    # the bowl
    ctx.move_to(cx - half, top)
    ctx.line_to(cx + half, top)
    ctx.curve_to(cx + half, bowl_bottom - h * 0.1, cx + half * 0.4, bowl_bottom, cx + half * 0.16, bowl_bottom)
    ctx.line_to(cx + half * 0.12, h * 0.68)
    ctx.line_to(cx + half * 0.5, h * 0.74)
    ctx.line_to(cx - half * 0.5, h * 0.74)
    ctx.line_to(cx - half * 0.12, h * 0.68)
    ctx.line_to(cx - half * 0.16, bowl_bottom)
    ctx.curve_to(cx - half * 0.4, bowl_bottom, cx - half, bowl_bottom - h * 0.1, cx - half, top)
    ctx.close_path()
    ctx.set_source(kd.linear(cx - half, 0, cx + half, 0, brass))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # the rim, seen a little from above
    ctx.save()
    ctx.translate(cx, top)
    ctx.scale(half, h * 0.03)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(kd.linear(cx - half, 0, cx + half, 0, [(0, "brass_dark"), (0.5, "walnut_dark"), (1, "brass_dark")]))
    ctx.fill()
    # the plinth
    kd.rounded_rect(ctx, cx - half * 0.85, h * 0.74, half * 1.7, h * 0.22, 3)
    ctx.set_source(kd.linear(0, h * 0.74, 0, h * 0.96, [(0, "mahogany"), (1, "walnut_dark")]))
    ctx.fill()
    kd.rounded_rect(ctx, cx - half * 0.45, h * 0.8, half * 0.9, h * 0.09, 1.5)
    ctx.set_source(kd.linear(0, h * 0.8, 0, h * 0.89, [(0, "brass_light"), (1, "brass")]))
    ctx.fill()
    # a highlight down the bowl
    ctx.move_to(cx - half * 0.55, top + h * 0.05)
    ctx.curve_to(cx - half * 0.6, top + h * 0.2, cx - half * 0.4, bowl_bottom - h * 0.1, cx - half * 0.2,
                 bowl_bottom - h * 0.04)
    ctx.set_source_rgba(1, 0.97, 0.85, 0.55)
    ctx.set_line_width(max(1.5, w / 30.0))
    ctx.stroke()
    return {"": kd.with_shadow(kd.to_pil(s), dy=3, blur=3, opacity=0.45)}



def medal(p):
    """A struck brass medal on a short ribbon (ribbon= its colour) with an engraved tile, for a place reached."""
    w, h = p["size"]
    ribbon = p.get("ribbon", "velvet")
    s, ctx = kd.canvas(w, h)
    cx = w / 2.0
    r = min(w / 2.0 - 3, h * 0.3)
    cy = h - r - 4
    # the ribbon: a folded band in its colour with a light middle stripe
    top, low = 1, cy - r * 0.4
    band = w * 0.3
    for side in (-1, 1):
        ctx.move_to(cx + side * band * 0.1, top)
        ctx.line_to(cx + side * (band + 2), top)
        ctx.line_to(cx + side * band * 0.45, low)
        ctx.line_to(cx - side * band * 0.25, low)
        ctx.close_path()
        ctx.set_source_rgba(*st.rgbf(ribbon), 1)
        ctx.fill_preserve()
        # the fold: the far half of each band turns a little away from the light
        ctx.set_source(kd.linear(cx - band, 0, cx + band, 0, [(0, "shadow", 0.0), (0.5, "shadow", 0.05),
                                                              (1, "shadow", 0.35)]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*st.rgbf("shadow"), 0.5)
        ctx.set_line_width(0.8)
        ctx.stroke()
    ctx.move_to(cx, top)
    ctx.line_to(cx, low)
    ctx.set_source_rgba(*st.rgbf("paper_light"), 0.8)
    ctx.set_line_width(max(1.5, w / 16.0))
    ctx.stroke()
    # the ring that holds the medal
    ctx.arc(cx, cy - r - 1, max(2.0, r * 0.16), 0, 2 * math.pi)
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.set_line_width(1.4)
    ctx.stroke()
    # the disc, its raised rim and an engraved tile at its centre
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(kd.radial(cx, cy, 0, r, [(0, "brass_light"), (0.7, "brass"), (1, "brass_dark")], cx - r / 3, cy - r / 3))
    ctx.fill()
    ctx.arc(cx, cy, r * 0.8, 0, 2 * math.pi)
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.8)
    ctx.set_line_width(1.0)
    ctx.stroke()
    tw, th = r * 0.62, r * 0.82
    kd.rounded_rect(ctx, cx - tw / 2, cy - th / 2, tw, th, max(1.5, r * 0.12))
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.9)
    ctx.set_line_width(1.2)
    ctx.stroke()
    _star(ctx, cx, cy, tw * 0.34, tw * 0.15, 5)
    ctx.set_source_rgba(*st.rgbf(ribbon), 0.9)
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.9)
    ctx.set_line_width(0.7)
    ctx.stroke()
    return {"": kd.with_shadow(kd.to_pil(s), dy=2, blur=1.5, opacity=0.45)}


# ---------------------------------------------------------------- animations

def _sheet(frames, fw, fh, cols):
    rows = (len(frames) + cols - 1) // cols
    sheet = Image.new("RGBA", (fw * cols, fh * rows), (0, 0, 0, 0))
    rects = []
    for i, f in enumerate(frames):
        x, y = (i % cols) * fw, (i // cols) * fh
        sheet.alpha_composite(f, (x, y))
        rects.append((x, y, fw, fh))
    return sheet, rects


def _anim_xml(name, image, rects, reg, script):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<sequence name="%s">' % name,
             '  <img name="%s"/>' % image,
             "  <framelist>"]
    for i, (x, y, w, h) in enumerate(rects):
        lines.append('    <frame name="%d" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>'
                     % (i + 1, x, y, w, h, reg[0], reg[1]))
    lines += ["  </framelist>", "  <script>", script.rstrip(), "  </script>", "</sequence>", ""]
    return "\n".join(lines).encode("utf-8")


def _star(ctx, cx, cy, r_out, r_in, points, turn=0.0):
    for i in range(points * 2):
        a = turn + i * math.pi / points - math.pi / 2
        r = r_out if i % 2 == 0 else r_in
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def anim(p):
    """An animation: its frame sheet <stem>.png and animation file <stem>.xml, with the script DoAnim."""
    w, h = p["size"]
    kind = p["kind"]
    frames = []
    reg = (w // 2, h // 2)
    if kind == "toy":  # a main-menu toy, standing on its foot
        import kittoys
        frames, script = kittoys.toy_frames(p["toy"], w, h)
        reg = (w // 2, h - 2)
    elif kind == "pulse":  # the current day's dot on the map, breathing
        n = 12
        for i in range(n):
            t = (1 - math.cos(2 * math.pi * i / n)) / 2
            s, ctx = kd.canvas(w, h)
            cx, cy = w / 2.0, h / 2.0
            r = min(w, h) / 2.0 - 1
            ctx.arc(cx, cy, r * (0.55 + 0.45 * t), 0, 2 * math.pi)
            ctx.set_source(kd.radial(cx, cy, r * 0.2, r, [(0, st.GLOW["colour"], 0.85), (1, st.GLOW["colour"], 0)]))
            ctx.fill()
            core = r * (0.42 + 0.06 * t)
            ctx.arc(cx, cy, core, 0, 2 * math.pi)
            ctx.set_source(kd.radial(cx, cy, 0, core, [(0, (255, 250, 210)), (0.6, (240, 196, 60)),
                                                       (1, (170, 110, 20))], cx - core * 0.3, cy - core * 0.3))
            ctx.fill_preserve()
            ctx.set_source_rgba(*st.rgbf((110, 66, 16)), 1)
            ctx.set_line_width(1.2)
            ctx.stroke()
            frames.append(kd.to_pil(s))
        script = ("function DoAnim()\n  delay(70)\n  while true do\n    frames{%s}\n  end\nend"
                  % ",".join(str(i + 1) for i in range(n)))
    else:  # a sparkle: a four-point star that flashes, turns and fades, then nothing
        n = 14
        for i in range(n):
            s, ctx = kd.canvas(w, h)
            cx, cy = w / 2.0, h / 2.0
            if i < n - 1:
                t = i / float(n - 2)
                k = math.sin(math.pi * t) ** 0.8
                r = (min(w, h) / 2.0 - 2) * k
                ctx.arc(cx, cy, r * 0.75 + 0.01, 0, 2 * math.pi)
                ctx.set_source(kd.radial(cx, cy, 0, r * 0.75 + 0.01, [(0, (255, 255, 230), 0.8 * k),
                                                                      (1, st.GLOW["colour"], 0)]))
                ctx.fill()
                _star(ctx, cx, cy, r, r * 0.16, 4, t * 0.8)
                ctx.set_source(kd.radial(cx, cy, 0, r + 0.01, [(0, (255, 255, 255)), (0.5, (255, 236, 160)),
                                                               (1, st.GLOW["colour"], 0.4)]))
                ctx.fill()
                _star(ctx, cx, cy, r * 0.5, r * 0.1, 4, t * 0.8 + math.pi / 4)
                ctx.set_source_rgba(1, 1, 1, 0.9 * k)
                ctx.fill()
            frames.append(kd.to_pil(s))
        script = ("function DoAnim()\n  delay(45)\n  frames{%s}\nend"
                  % ",".join(str(i + 1) for i in range(n)))
    stem = p["name"].rsplit("/", 1)[-1]
    sheet, rects = _sheet(frames, w, h, int(p.get("cols", 7)))
    return {".png": sheet, ".xml": _anim_xml(stem, stem + ".png", rects, reg, script)}


# ---------------------------------------------------------------- the layout editor and the prompts

def chevron(p):
    """An engraved chevron pointing dir=up|down|left|right: _0 the leading (darkest) tone, _1, _2 fading, _off greyed."""
    w, h = p["size"]
    turn = {"right": 0, "down": 90, "left": 180, "up": 270}[p.get("dir", "up")]
    long_side, short_side = max(w, h), min(w, h)
    out = {}
    for suffix, colour, alpha in (("_0", "ink", 1.0), ("_1", "ink", 0.72), ("_2", "ink", 0.45),
                                  ("_off", "disabled", 0.8)):
        s, ctx = kd.canvas(w, h)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.translate(w / 2.0, h / 2.0)
        ctx.rotate(math.radians(turn))
        # pointing right: the arms reach back across most of the long side
        reach, depth = long_side * 0.36, short_side * 0.26
        for dy, rgba in ((1, (1, 1, 0.9, 0.45 * alpha)), (0, st.rgbf(colour) + (alpha,))):
            ctx.save()
            ctx.translate(0, dy) if turn in (0, 180) else ctx.translate(dy, 0)
            ctx.move_to(-depth, -reach)
            ctx.line_to(depth, 0)
            ctx.line_to(-depth, reach)
            ctx.set_source_rgba(*rgba)
            ctx.set_line_width(max(2.0, short_side * 0.2))
            ctx.stroke()
            ctx.restore()
        out[suffix] = kd.to_pil(s)
    return out


def _wood_or(look, w, h, seed):
    if look == "wood":
        return kd.wood(w, h, seed, "walnut")
    if look == "baize":
        ground = Image.new("RGBA", (w, h), st.rgb("green_baize") + (255,))
        return kd.textured(ground, kd.noise(w, h, 2, seed, octaves=1), 0.2)
    ground = Image.new("RGBA", (w, h), st.rgb(look) + (255,))
    return kd.textured(ground, kd.streak_noise(w, h, 40, 1.0, seed), 0.12)


def frame(p):
    """A picture frame over the whole size with a window cut out (hole=x,y,w,h): wood with a brass slip round the window."""
    w, h = p["size"]
    hx, hy, hw, hh = (int(v) for v in p["hole"].split(","))
    r = int(p.get("radius", 10))
    img = _wood_or(p.get("look", "wood"), w, h, p["seed"])
    img = kd.vignette(img, 0.35, p["seed"])
    window = kd.rounded_mask(w, h, hx, hy, hw, hh, r)
    img.putalpha(ImageChops.invert(window))
    # the frame's inner shadow falls into the window; a brass slip edges it
    kd.sunk_into(img, window, 4, 5, 0.55)
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, hx - 3, hy - 3, hw + 6, hh + 6, r + 3)
    ctx.set_source(kd.linear(0, hy, 0, hy + hh, [(0, "brass_light"), (0.5, "brass"), (1, "brass_dark")]))
    ctx.set_line_width(5)
    ctx.stroke()
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def field(p):
    """A text field: light paper sunk into its ground, the shadow along its upper edge, a fine rim."""
    w, h = p["size"]
    m = int(p.get("margin", 2))
    r = st.RADIUS["small"]
    mask = kd.rounded_mask(w, h, m, m, w - 2 * m, h - 2 * m, r)
    sheet = kd.paper(w, h, p["seed"], "paper_light", edge_dark=0.0)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.paste(sheet, (0, 0), mask)
    kd.sunk_into(img, mask, 2, 2, 0.5)
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, m + 0.5, m + 0.5, w - 2 * m - 1, h - 2 * m - 1, r)
    ctx.set_source_rgba(*st.rgbf("paper_edge"), 0.9)
    ctx.set_line_width(1.2)
    ctx.stroke()
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def ticket(p):
    """An admission ticket: paper with notched corners, a stub (stub=width) behind a perforation, a printed double border."""
    w, h = p["size"]
    m = int(p.get("margin", 8))
    stub = int(p.get("stub", 120))
    notch = 12
    x0, y0, x1, y1 = m, m, w - m, h - m
    px = x0 + stub

    def outline(ctx):
        ctx.move_to(x0 + notch, y0)
        ctx.line_to(px - notch, y0)
        ctx.arc_negative(px, y0, notch, math.pi, 0)
        ctx.line_to(x1 - notch, y0)
        ctx.arc_negative(x1, y0, notch, math.pi, math.pi / 2)
        ctx.line_to(x1, y1 - notch)
        ctx.arc_negative(x1, y1, notch, 3 * math.pi / 2, math.pi)
        ctx.line_to(px + notch, y1)
        ctx.arc_negative(px, y1, notch, 0, math.pi)
        ctx.line_to(x0 + notch, y1)
        ctx.arc_negative(x0, y1, notch, 0, 3 * math.pi / 2)
        ctx.line_to(x0, y0 + notch)
        ctx.arc_negative(x0, y0, notch, math.pi / 2, 0)
        ctx.close_path()

    s, ctx = kd.canvas(w, h)
    outline(ctx)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    mask = kd.to_pil(s).getchannel("A")
    img = kd.drop_shadow(mask, dy=4, blur=5, opacity=0.5)
    paper = kd.paper(w, h, p["seed"], p.get("paper", "paper"), edge_dark=0.2)
    # the stub is a shade darker, as if handled more
    stub_tone = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    stub_tone.paste(Image.new("RGBA", (stub, h), st.rgb("paper_edge") + (40,)), (x0, 0))
    paper.alpha_composite(stub_tone)
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    layer.paste(paper, (0, 0), mask)
    img.alpha_composite(layer)
    ink = st.rgbf(p.get("ink", "velvet"))
    s, ctx = kd.canvas(w, h)
    for inset, width in ((10, 2.2), (15, 0.9)):
        ctx.rectangle(x0 + inset, y0 + inset, stub - 2 * inset, y1 - y0 - 2 * inset)
        ctx.rectangle(px + inset, y0 + inset, x1 - px - 2 * inset, y1 - y0 - 2 * inset)
        ctx.set_source_rgba(*ink, 0.75)
        ctx.set_line_width(width)
        ctx.stroke()
    # the perforation
    y = y0 + notch + 6
    while y < y1 - notch - 4:
        ctx.arc(px, y, 1.6, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("paper_edge"), 0.95)
        ctx.fill()
        y += 7
    img.alpha_composite(kd.to_pil(s))
    return {"": img}
