# The layout market's pieces of the kit: its room, the leather folder with its tabs, list rows, the share mark and the scroll track.
import math

from PIL import Image, ImageChops

import kitdraw as kd
import kitscene as kc
import kitscenes as ks
import style as st

# The folder's geometry, shared by its holders and the screen script
# (assets/scripts/market.lua): tabs along the top, the body below, a page for
# the rows, the scroll bar at its right.
TAB_LEFT, TAB_PITCH, TAB_W, TAB_H = 12, 82, 78, 34
BODY_TOP = 32
PAGE = (10, 62, 276, 346)      # x, y, w, h inside the folder: rows every 33 pixels from y 68

LEATHER = (92, 40, 30)
LEATHER_DARK = (58, 24, 18)


def _leather(w, h, seed, base=LEATHER):
    """Tanned leather: a fine pebble grain and soft mottling."""
    img = Image.new("RGBA", (w, h), base + (255,))
    img = kd.textured(img, kd.noise(w, h, 2.2, seed, octaves=2), 0.22)
    img = kd.textured(img, kd.noise(w, h, max(w, h) / 5, seed + 1), 0.14)
    return img


def _tab_path(ctx, x, y, w, h):
    """A tab with rounded top corners, open at the bottom."""
    r = 8
    ctx.move_to(x, y + h)
    ctx.line_to(x, y + r)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.line_to(x + w - r, y)
    ctx.arc(x + w - r, y + r, r, 1.5 * math.pi, 2 * math.pi)
    ctx.line_to(x + w, y + h)
    ctx.close_path()


def _stitches(ctx, x, y, w, h, r):
    kd.rounded_rect(ctx, x, y, w, h, r)
    ctx.set_dash([5, 4])
    ctx.set_source_rgba(*st.rgbf("brass_light"), 0.55)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.set_dash([])


def folder(p):
    """A tab holder: the leather folder with tabs tabs, the one at active raised into the body, the rest behind."""
    w, h = p["size"]
    seed = p["seed"]
    tabs, active = int(p.get("tabs", 2)), int(p.get("active", 1)) - 1
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    # the tabs behind: darker, a little lower, with a crease where the body covers them
    for k in range(tabs):
        if k == active:
            continue
        x = TAB_LEFT + k * TAB_PITCH
        s, ctx = kd.canvas(w, h)
        _tab_path(ctx, x, 4, TAB_W, BODY_TOP)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        m = kd.to_pil(s).getchannel("A")
        img.alpha_composite(kd.drop_shadow(m, dy=2, blur=2, opacity=0.4))
        layer = _leather(w, h, seed + k, LEATHER_DARK)
        img.paste(layer, (0, 0), m)
    # the body and the active tab as one piece of leather
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, 2, BODY_TOP, w - 4, h - BODY_TOP - 6, st.RADIUS["panel"])
    x = TAB_LEFT + active * TAB_PITCH
    _tab_path(ctx, x, 0, TAB_W, BODY_TOP + 12)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    body = kd.to_pil(s).getchannel("A")
    img.alpha_composite(kd.drop_shadow(body, dy=4, blur=5, opacity=0.55))
    leather = kd.vignette(_leather(w, h, seed + 10), 0.35, seed)
    img.paste(leather, (0, 0), body)
    s, ctx = kd.canvas(w, h)
    _stitches(ctx, 8, BODY_TOP + 6, w - 16, h - BODY_TOP - 18, st.RADIUS["panel"] - 4)
    _tab_path(ctx, x + 5, 5, TAB_W - 10, BODY_TOP)
    ctx.set_dash([5, 4])
    ctx.set_source_rgba(*st.rgbf("brass_light"), 0.55)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.set_dash([])
    img.alpha_composite(kd.to_pil(s))
    # the page the rows are written on, pressed into the leather
    px, py, pw, ph = PAGE
    page = kd.paper(pw, ph, seed + 20, "paper", edge_dark=0.18)
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, px, py, pw, ph, 4)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    pmask = kd.to_pil(s).getchannel("A")
    img.alpha_composite(kd.drop_shadow(pmask, dy=1, blur=2, opacity=0.6))
    full = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    full.paste(page, (px, py))
    img.paste(full, (0, 0), ImageChops.multiply(pmask, full.getchannel("A")))
    # faint ledger lines between the rows
    s, ctx = kd.canvas(w, h)
    for r in range(1, 10):
        y = py + 6 + r * 33 - 1
        ctx.move_to(px + 8, y)
        ctx.line_to(px + pw - 8, y)
    ctx.set_source_rgba(*st.rgbf("paper_edge"), 0.45)
    ctx.set_line_width(1)
    ctx.stroke()
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def listrow(p):
    """A list row for radio buttons: _off, _on, _off_over, _on_over: clear, a brass band when chosen, a warm wash under the pointer."""
    w, h = p["size"]
    out = {}
    for on in (False, True):
        for over in (False, True):
            s, ctx = kd.canvas(w, h)
            kd.rounded_rect(ctx, 1, 1, w - 2, h - 2, st.RADIUS["small"])
            if on:
                ctx.set_source(kd.linear(0, 0, 0, h, [(0, "brass_light", 0.95 if over else 0.85),
                                                      (1, "brass", 0.95 if over else 0.85)]))
                ctx.fill_preserve()
                ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
                ctx.set_line_width(1.5)
                ctx.stroke()
            elif over:
                ctx.set_source_rgba(*st.rgbf("gold_glow"), 0.28)
                ctx.fill()
            else:
                ctx.set_source_rgba(0, 0, 0, 0)
                ctx.fill()
            out["_" + ("on" if on else "off") + ("_over" if over else "")] = kd.to_pil(s)
    return out


def shareicon(p):
    """The mark of a layout not yet shared: a brass seal with an arrow rising from a tray."""
    w, h = p["size"]
    s, ctx = kd.canvas(w, h)
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(kd.radial(cx, cy, 0, r, [(0, "brass_light"), (1, "brass")], cx - r / 3, cy - r / 3))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.set_line_width(1.2)
    ctx.stroke()
    k = r / 9.0
    ctx.move_to(cx, cy - 5.5 * k)
    ctx.line_to(cx + 3.5 * k, cy - 1.5 * k)
    ctx.line_to(cx + 1.3 * k, cy - 1.5 * k)
    ctx.line_to(cx + 1.3 * k, cy + 2.5 * k)
    ctx.line_to(cx - 1.3 * k, cy + 2.5 * k)
    ctx.line_to(cx - 1.3 * k, cy - 1.5 * k)
    ctx.line_to(cx - 3.5 * k, cy - 1.5 * k)
    ctx.close_path()
    ctx.set_source_rgba(*st.rgbf("ink"), 0.9)
    ctx.fill()
    ctx.move_to(cx - 4.5 * k, cy + 2 * k)
    ctx.line_to(cx - 4.5 * k, cy + 5 * k)
    ctx.line_to(cx + 4.5 * k, cy + 5 * k)
    ctx.line_to(cx + 4.5 * k, cy + 2 * k)
    ctx.set_line_width(1.4)
    ctx.stroke()
    return {"": kd.with_shadow(kd.to_pil(s), dy=1, blur=1, opacity=0.4)}


def scrolltrack(p):
    """The scroll bar's groove: a dark channel with a brass rim, for the grabber to ride in."""
    w, h = p["size"]
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, 2, 1, w - 4, h - 2, (w - 4) / 2.0)
    ctx.set_source(kd.linear(0, 0, w, 0, [(0, LEATHER_DARK), (0.5, (36, 16, 12)), (1, LEATHER_DARK)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.move_to(w / 2.0, 10)
    ctx.line_to(w / 2.0, h - 10)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    return {"": kd.to_pil(s)}


def marketroom(p):
    """The market's room: a pattern-maker's shop with green wallpaper, shelves of rolled patterns and a wainscot."""
    sc = kc.Scene(p["seed"], *p["size"])
    ks.wallpaper(sc, (52, 74, 58), (196, 168, 104), 0, 470)
    ks.wainscot(sc, 470, 130)
    for y, seed in ((46, 1), (548, 2)):
        kc.shelf(sc, 0, y, 800, 10, sc.seed + seed)
    with sc.draw(shadow=(3, 4, 0.5)) as ctx:
        rnd = sc.rnd
        x = 8
        while x < 790:
            # rolled patterns lying on the top shelf, tied with ribbon
            r = rnd.uniform(6, 9)
            length = rnd.uniform(40, 70)
            ctx.rectangle(x, 46 - 2 * r, length, 2 * r)
            ctx.set_source(kd.linear(0, 46 - 2 * r, 0, 46, [(0, "paper_light"), (1, "paper_dark")]))
            ctx.fill()
            ctx.rectangle(x + length / 2 - 2, 46 - 2 * r, 4, 2 * r)
            ctx.set_source_rgba(*st.rgbf(rnd.choice(["velvet", "teal", "brass"])), 1)
            ctx.fill()
            x += length + rnd.uniform(6, 30)
    return {"": sc.finish(float(p.get("vignette", 0.35)))}


def _star_path(ctx, cx, cy, outer, inner):
    """A five-pointed star, one point up."""
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def _star(w, h, fill, rim, lit=False, hollow=False):
    s, ctx = kd.canvas(w, h)
    cx, cy = w / 2.0, h / 2.0 + 0.6
    outer = min(w, h) / 2.0 - 1.5
    _star_path(ctx, cx, cy, outer, outer * 0.45)
    if hollow:
        ctx.set_source_rgba(*st.rgbf("paper_light"), 0.55)
    else:
        top, bottom = fill
        ctx.set_source(kd.linear(0, cy - outer, 0, cy + outer, [(0, top), (1, bottom)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf(rim), 1)
    ctx.set_line_width(1.3)
    ctx.set_line_join(1)  # round
    ctx.stroke()
    img = kd.to_pil(s)
    if lit:
        halo = kd.glow(img.getchannel("A"), "gold_glow", 4, 0.8)
        halo.alpha_composite(img)
        img = halo
    return kd.with_shadow(img, dy=1, blur=0.8, opacity=0.45)


def star(p):
    """A rating star: kind=gold (a polished brass star) or grey (a dull pewter one)."""
    w, h = p["size"]
    if p.get("kind", "gold") == "grey":
        return {"": _star(w, h, ((200, 192, 178), (142, 134, 120)), (96, 88, 76))}
    return {"": _star(w, h, ("gold_glow", "brass"), "brass_dark")}


def ratestar(p):
    """A star to rate with, as a button: N_up (a hollow star drawn in brass), N_over (lit gold), N_down (gold, pressed), N_disabled."""
    w, h = p["size"]
    return {
        "_up": _star(w, h, None, "brass_dark", hollow=True),
        "_over": _star(w, h, ("gold_glow", "brass_light"), "brass_dark", lit=True),
        "_down": _star(w, h, ("brass", "brass_dark"), "brass_dark"),
        "_disabled": _star(w, h, None, "disabled", hollow=True),
    }
