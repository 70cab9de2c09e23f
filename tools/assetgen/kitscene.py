# The scene canvas of the kit's backgrounds, and the furnishings every scene draws from (beams, shelves, vases, frames).
import contextlib
import math
import random

import cairo
from PIL import Image, ImageChops, ImageFilter

import kitdraw as kd
import style as st

W, H = 800, 600
# The board's tiles lie in this screen area, and the set drawer just below it:
# scenes keep it calm so the tiles stay readable.
BOARD = (186, 54, 798, 520)
DRAWER = (270, 516, 552, 596)


class Scene:
    """An 800x600 picture built in layers: cairo drawing, textures pasted through shapes, soft shadows."""

    def __init__(self, seed, w=W, h=H, ground=(0, 0, 0)):
        self.w, self.h = w, h
        self.seed = seed
        self.rnd = random.Random(seed)
        self.img = Image.new("RGBA", (w, h), st.rgb(ground) + (255,))

    @contextlib.contextmanager
    def draw(self, shadow=None):
        """Draws with cairo onto a new layer; shadow=(dy, blur, opacity) casts one under it."""
        surface, ctx = kd.canvas(self.w, self.h)
        yield ctx
        layer = kd.to_pil(surface)
        if shadow:
            self.img.alpha_composite(kd.drop_shadow(layer.getchannel("A"), dy=shadow[0], blur=shadow[1],
                                                    opacity=shadow[2], dx=shadow[3] if len(shadow) > 3 else 0))
        self.img.alpha_composite(layer)

    def mask(self, path):
        surface, ctx = kd.canvas(self.w, self.h)
        path(ctx)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        return kd.to_pil(surface).getchannel("A")

    def fill(self, texture, path, shadow=None, at=(0, 0)):
        """Pastes a texture through the shape the path draws (the texture's origin at `at`)."""
        m = self.mask(path)
        if shadow:
            self.img.alpha_composite(kd.drop_shadow(m, dy=shadow[0], blur=shadow[1], opacity=shadow[2],
                                                    dx=shadow[3] if len(shadow) > 3 else 0))
        layer = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
        layer.paste(texture, at)
        layer.putalpha(ImageChops.multiply(m, layer.getchannel("A")))
        self.img.alpha_composite(layer)
        return m

    def paste(self, img, x, y, shadow=None):
        if shadow:
            full = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
            full.paste(img, (int(x), int(y)))
            self.img.alpha_composite(kd.drop_shadow(full.getchannel("A"), dy=shadow[0], blur=shadow[1],
                                                    opacity=shadow[2]))
        self.img.alpha_composite(img, (int(x), int(y)))

    def light(self, cx, cy, r, colour=(255, 226, 160), alpha=0.35):
        """A warm pool of light (added, not painted over)."""
        surface, ctx = kd.canvas(self.w, self.h)
        ctx.set_source(kd.radial(cx, cy, 0, r, [(0, colour, alpha), (1, colour, 0)]))
        ctx.paint()
        glow = kd.to_pil(surface)
        rgb = self.img.convert("RGB")
        add = Image.new("RGB", rgb.size, (0, 0, 0))
        add.paste(glow.convert("RGB"), (0, 0), glow.getchannel("A"))
        self.img = ImageChops.screen(rgb, add).convert("RGBA")

    def rays(self, x, y, angle, spread, length, alpha=0.12):
        """Sunbeams from a window, fanning from (x, y) toward the angle (degrees)."""
        surface, ctx = kd.canvas(self.w, self.h)
        for i in range(5):
            a0 = math.radians(angle - spread / 2 + spread * i / 5.0)
            a1 = a0 + math.radians(spread / 10.0)
            ctx.move_to(x, y)
            ctx.line_to(x + length * math.cos(a0), y + length * math.sin(a0))
            ctx.line_to(x + length * math.cos(a1), y + length * math.sin(a1))
            ctx.close_path()
            ctx.set_source(kd.radial(x, y, 0, length, [(0, (255, 240, 200), alpha), (1, (255, 240, 200), 0)]))
            ctx.fill()
        beams = kd.to_pil(surface).filter(ImageFilter.GaussianBlur(6))
        self.img.alpha_composite(beams)

    def calm(self, radius=2.2, amount=0.25, veil=0.0, veil_colour="walnut_dark"):
        """Softens the board area: blur and pull toward its mean tone, optionally a darkening veil."""
        self.img = kd.blur_region(self.img, BOARD, radius, 40, amount)
        if veil > 0:
            with self.draw() as ctx:
                x0, y0, x1, y1 = BOARD
                ctx.set_source(kd.radial((x0 + x1) / 2, (y0 + y1) / 2, 60, (x1 - x0) * 0.62,
                                         [(0, veil_colour, veil), (1, veil_colour, 0)]))
                ctx.paint()

    def finish(self, vignette=0.45):
        """Vignette, the kit's warm antique grade and a fine film grain; opaque RGB."""
        img = kd.vignette(self.img, vignette, self.seed)
        img = kd.warm_grade(img, st.GRADE["warmth"], st.GRADE["fade"])
        img = kd.textured(img, kd.noise(self.w, self.h, 3, self.seed + 99, octaves=1), 0.05)
        return img.convert("RGB")


# ---------------------------------------------------------------- furnishings

def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def rect(x, y, w, h):
    return lambda ctx: ctx.rectangle(x, y, w, h)


def beam(sc, pts, seed, base="walnut"):
    """A squared timber along a quadrilateral, grain running along its length."""
    x0 = min(p[0] for p in pts)
    y0 = min(p[1] for p in pts)
    x1 = max(p[0] for p in pts)
    y1 = max(p[1] for p in pts)
    dx, dy = pts[1][0] - pts[0][0], pts[1][1] - pts[0][1]
    ang = math.degrees(math.atan2(dy, dx))
    span = int(math.hypot(x1 - x0, y1 - y0)) + 40
    tex = kd.wood(span, span, seed, base).rotate(-ang, resample=Image.BICUBIC, center=(span / 2, span / 2))
    tex = tex.crop((0, 0, span, span))
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    sc.fill(tex, lambda c: poly(c, pts), shadow=(6, 6, 0.55), at=(int(cx - span / 2), int(cy - span / 2)))
    with sc.draw() as ctx:  # lit upper edge
        ctx.move_to(*pts[0])
        ctx.line_to(*pts[1])
        ctx.set_source_rgba(1, 0.9, 0.7, 0.25)
        ctx.set_line_width(2)
        ctx.stroke()


def vase(ctx, x, y, w, h, colour, band=None):
    """A turned vase standing on (x, y) (bottom centre)."""
    c = st.rgb(colour)
    ctx.move_to(x - w * 0.22, y)
    ctx.curve_to(x - w * 0.6, y - h * 0.2, x - w * 0.55, y - h * 0.6, x - w * 0.18, y - h * 0.82)
    ctx.line_to(x - w * 0.2, y - h)
    ctx.line_to(x + w * 0.2, y - h)
    ctx.line_to(x + w * 0.18, y - h * 0.82)
    ctx.curve_to(x + w * 0.55, y - h * 0.6, x + w * 0.6, y - h * 0.2, x + w * 0.22, y)
    ctx.close_path()
    ctx.set_source(kd.linear(x - w / 2, 0, x + w / 2, 0, [(0, kd.shade(c, 0.55)), (0.35, kd.shade(c, 1.25)),
                                                          (1, kd.shade(c, 0.45))]))
    ctx.fill()
    if band:
        ctx.rectangle(x - w * 0.5, y - h * 0.5, w, h * 0.08)
        ctx.save()
        ctx.move_to(x - w * 0.22, y)
        ctx.curve_to(x - w * 0.6, y - h * 0.2, x - w * 0.55, y - h * 0.6, x - w * 0.18, y - h * 0.82)
        ctx.line_to(x + w * 0.18, y - h * 0.82)
        ctx.curve_to(x + w * 0.55, y - h * 0.6, x + w * 0.6, y - h * 0.2, x + w * 0.22, y)
        ctx.close_path()
        ctx.clip()
        ctx.rectangle(x - w, y - h * 0.52, 2 * w, h * 0.07)
        ctx.set_source_rgba(*st.rgbf(band), 0.9)
        ctx.fill()
        ctx.restore()


def clock_face(ctx, x, y, r, case="walnut"):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(kd.radial(x, y, 0, r, [(0, kd.shade(case, 1.3)), (1, kd.shade(case, 0.7))]))
    ctx.fill()
    ctx.arc(x, y, r * 0.8, 0, 2 * math.pi)
    ctx.set_source(kd.radial(x, y, 0, r, [(0, "paper_light"), (1, "paper_dark")]))
    ctx.fill()
    ctx.set_source_rgba(*st.rgbf("ink"), 0.85)
    for i in range(12):
        a = i * math.pi / 6
        ctx.arc(x + r * 0.68 * math.cos(a), y + r * 0.68 * math.sin(a), max(0.6, r * 0.045), 0, 2 * math.pi)
        ctx.fill()
    ctx.set_line_width(max(1.0, r * 0.07))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(x, y)
    ctx.line_to(x + r * 0.35, y - r * 0.3)
    ctx.move_to(x, y)
    ctx.line_to(x - r * 0.05, y - r * 0.6)
    ctx.stroke()


def books(ctx, x, y, width, rnd, hmin=22, hmax=34):
    """A row of book spines standing on (x, y), filling width."""
    colours = [(120, 40, 34), (40, 70, 60), (150, 110, 50), (60, 44, 80), (90, 60, 34), (30, 50, 90), (140, 70, 40)]
    cx = x
    while cx < x + width - 6:
        bw = rnd.uniform(5, 10)
        bh = rnd.uniform(hmin, hmax)
        col = rnd.choice(colours)
        ctx.rectangle(cx, y - bh, bw, bh)
        ctx.set_source(kd.linear(cx, 0, cx + bw, 0, [(0, kd.shade(col, 0.7)), (0.4, kd.shade(col, 1.2)),
                                                     (1, kd.shade(col, 0.6))]))
        ctx.fill()
        ctx.rectangle(cx + 1, y - bh * 0.8, bw - 2, 1.5)
        ctx.rectangle(cx + 1, y - bh * 0.3, bw - 2, 1.5)
        ctx.set_source_rgba(*st.rgbf("brass_light"), 0.6)
        ctx.fill()
        cx += bw + rnd.uniform(0, 1.2)


def gilt_frame(sc, x, y, w, h, painting, seed):
    """A gilded picture frame with a small painting (landscape, portrait or still life)."""
    with sc.draw(shadow=(4, 4, 0.5)) as ctx:
        ctx.rectangle(x, y, w, h)
        ctx.set_source(kd.linear(x, y, x + w, y + h, [(0, "brass_light"), (0.5, "brass"), (1, "brass_dark")]))
        ctx.fill()
        b = max(5, min(w, h) * 0.12)
        ctx.rectangle(x + b * 0.45, y + b * 0.45, w - b * 0.9, h - b * 0.9)
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.8)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ix, iy, iw, ih = x + b, y + b, w - 2 * b, h - 2 * b
        ctx.rectangle(ix, iy, iw, ih)
        ctx.save()
        ctx.clip()
        if painting == "landscape":
            ctx.set_source(kd.linear(0, iy, 0, iy + ih, [(0, (150, 170, 168)), (0.6, (214, 196, 150))]))
            ctx.paint()
            ctx.move_to(ix, iy + ih * 0.65)
            ctx.curve_to(ix + iw * 0.3, iy + ih * 0.45, ix + iw * 0.6, iy + ih * 0.7, ix + iw, iy + ih * 0.55)
            ctx.line_to(ix + iw, iy + ih)
            ctx.line_to(ix, iy + ih)
            ctx.close_path()
            ctx.set_source_rgba(*st.rgbf((84, 96, 52)), 1)
            ctx.fill()
            ctx.arc(ix + iw * 0.72, iy + ih * 0.3, ih * 0.09, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 0.92, 0.7, 0.9)
            ctx.fill()
        elif painting == "portrait":
            ctx.set_source(kd.radial(ix + iw / 2, iy + ih * 0.4, 0, ih, [(0, (96, 70, 44)), (1, (34, 22, 14))]))
            ctx.paint()
            cx, hy, hr = ix + iw / 2, iy + ih * 0.4, iw * 0.17
            ctx.move_to(ix + iw * 0.1, iy + ih)  # coat with a white collar
            ctx.curve_to(ix + iw * 0.16, iy + ih * 0.64, ix + iw * 0.84, iy + ih * 0.64, ix + iw * 0.9, iy + ih)
            ctx.set_source_rgba(*st.rgbf((36, 32, 40)), 1)
            ctx.fill()
            kc_collar = [(cx - hr * 0.9, iy + ih * 0.64), (cx, iy + ih * 0.8), (cx + hr * 0.9, iy + ih * 0.64)]
            poly(ctx, kc_collar)
            ctx.set_source_rgba(*st.rgbf((230, 224, 210)), 1)
            ctx.fill()
            ctx.rectangle(cx - hr * 0.35, hy + hr * 0.8, hr * 0.7, hr * 0.9)  # neck
            ctx.set_source_rgba(*st.rgbf((196, 150, 116)), 1)
            ctx.fill()
            ctx.save()  # face
            ctx.translate(cx, hy)
            ctx.scale(hr, hr * 1.25)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source(kd.radial(cx - hr * 0.3, hy - hr * 0.3, 0, hr * 1.4, [(0, (236, 198, 160)), (1, (168, 120, 90))]))
            ctx.fill()
            ctx.save()  # hair
            ctx.translate(cx, hy - hr * 0.5)
            ctx.scale(hr * 1.1, hr * 0.85)
            ctx.arc(0, 0, 1, math.pi, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgba(*st.rgbf((60, 40, 26)), 1)
            ctx.fill()
        else:
            ctx.set_source(kd.linear(0, iy, 0, iy + ih, [(0, (60, 44, 30)), (1, (30, 20, 12))]))
            ctx.paint()
            vase(ctx, ix + iw * 0.45, iy + ih * 0.85, iw * 0.35, ih * 0.5, (70, 90, 130))
            ctx.arc(ix + iw * 0.7, iy + ih * 0.78, iw * 0.09, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf((190, 60, 40)), 1)
            ctx.fill()
        ctx.restore()
        ctx.rectangle(ix, iy, iw, ih)
        ctx.set_source(kd.linear(ix, iy, ix, iy + ih, [(0, "shadow", 0.4), (0.2, "shadow", 0), (1, "shadow", 0.15)]))
        ctx.fill()


def trunk(sc, x, y, w, h, seed, base="mahogany"):
    """A domed steamer trunk resting on (x, y + h)."""
    tex = kd.planks(w, h, seed, base, plank=max(10, h // 4), vertical=True)
    dome = h * 0.28

    def shape(ctx):
        ctx.move_to(x, y + dome)
        ctx.curve_to(x, y, x + w, y, x + w, y + dome)
        ctx.line_to(x + w, y + h)
        ctx.line_to(x, y + h)
        ctx.close_path()
    sc.fill(tex, shape, shadow=(5, 6, 0.6), at=(int(x), int(y)))
    with sc.draw() as ctx:
        for bx in (x + w * 0.2, x + w * 0.8 - 8):
            ctx.rectangle(bx, y + dome * 0.2, 8, h - dome * 0.2)
        ctx.rectangle(x, y + dome + 4, w, 7)
        ctx.set_source(kd.linear(0, y, 0, y + h, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill()
        ctx.rectangle(x + w / 2 - 7, y + dome - 2, 14, 16)
        ctx.set_source_rgba(*st.rgbf("brass"), 1)
        ctx.fill()
        for cx in (x + 3, x + w - 3):
            for cy in (y + dome + 7, y + h - 5):
                ctx.arc(cx, cy, 3, 0, 2 * math.pi)
                ctx.set_source_rgba(*st.rgbf("brass_light"), 1)
                ctx.fill()


def crate(sc, x, y, w, h, seed):
    tex = kd.planks(w, h, seed, "oak_light", plank=max(8, h // 3))
    sc.fill(tex, rect(x, y, w, h), shadow=(4, 5, 0.55), at=(int(x), int(y)))
    with sc.draw() as ctx:
        ctx.rectangle(x + 1, y + 1, w - 2, h - 2)
        ctx.set_source_rgba(*st.rgbf("walnut"), 0.9)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.move_to(x + 3, y + h - 3)
        ctx.line_to(x + w - 3, y + 3)
        ctx.stroke()


def shelf(sc, x, y, w, depth, seed, base="walnut"):
    """A shelf board seen slightly from above: its top and its front edge, with a shadow under it."""
    sc.fill(kd.wood(w, depth + 8, seed, base), rect(x, y - depth, w, depth + 8), shadow=(8, 6, 0.55),
            at=(int(x), int(y - depth)))
    with sc.draw() as ctx:
        ctx.rectangle(x, y - depth, w, depth)
        ctx.set_source_rgba(1, 0.9, 0.7, 0.12)
        ctx.fill()
        ctx.move_to(x, y)
        ctx.line_to(x + w, y)
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.set_line_width(1)
        ctx.stroke()


def curtain(sc, x, y, w, h, colour, seed, gather="left"):
    """A hanging velvet curtain in folds; gather ties it back toward one side."""
    c = st.rgb(colour)
    surface, ctx = kd.canvas(sc.w, sc.h)
    folds = max(3, int(w / 22))
    tie = y + h * 0.62
    for i in range(folds):
        t0, t1 = i / float(folds), (i + 1) / float(folds)
        xa, xb = x + w * t0, x + w * t1
        if gather == "left":
            ba, bb = x + w * 0.35 * t0, x + w * 0.35 * t1
        elif gather == "right":
            ba, bb = x + w - w * 0.35 * (1 - t0), x + w - w * 0.35 * (1 - t1)
        else:
            ba, bb = xa, xb
        ctx.move_to(xa, y)
        ctx.line_to(xb, y)
        ctx.curve_to(xb, y + h * 0.3, bb, tie - h * 0.1, bb, tie)
        ctx.curve_to(bb, tie + h * 0.1, xb + (bb - xb) * 0.3, y + h * 0.8, xb, y + h)
        ctx.line_to(xa, y + h)
        ctx.curve_to(xa + (ba - xa) * 0.3, y + h * 0.8, ba, tie + h * 0.1, ba, tie)
        ctx.curve_to(ba, tie - h * 0.1, xa, y + h * 0.3, xa, y)
        ctx.close_path()
        ctx.set_source(kd.linear(xa, 0, xb, 0, [(0, kd.shade(c, 0.45)), (0.45, kd.shade(c, 1.15)),
                                                (1, kd.shade(c, 0.5))]))
        ctx.fill()
    if gather != "none":
        ctx.rectangle(x + (0 if gather == "left" else w * 0.65), tie - 4, w * 0.35, 8)
        ctx.set_source(kd.linear(0, tie - 4, 0, tie + 4, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill()
    layer = kd.to_pil(surface)
    layer = kd.textured(layer, kd.streak_noise(sc.w, sc.h, 6, 60, seed), 0.12)
    sc.img.alpha_composite(kd.drop_shadow(layer.getchannel("A"), dy=4, blur=8, opacity=0.6))
    sc.img.alpha_composite(layer)


def valance(sc, y, h, colour, seed, swags=5):
    """Swags of velvet across the top of a stage or window, with a gold fringe."""
    c = st.rgb(colour)
    with sc.draw(shadow=(6, 8, 0.6)) as ctx:
        ctx.rectangle(0, 0, sc.w, y)
        ctx.set_source_rgba(*st.rgbf(kd.shade(c, 0.6)), 1)
        ctx.fill()
        sw = sc.w / float(swags)
        for i in range(swags):
            x0 = i * sw
            ctx.move_to(x0, y - 4)
            ctx.curve_to(x0 + sw * 0.25, y + h, x0 + sw * 0.75, y + h, x0 + sw, y - 4)
            ctx.line_to(x0 + sw, 0)
            ctx.line_to(x0, 0)
            ctx.close_path()
            ctx.set_source(kd.linear(0, 0, 0, y + h, [(0, kd.shade(c, 0.55)), (0.7, kd.shade(c, 1.1)),
                                                      (1, kd.shade(c, 0.7))]))
            ctx.fill()
            ctx.move_to(x0, y - 4)
            ctx.curve_to(x0 + sw * 0.25, y + h, x0 + sw * 0.75, y + h, x0 + sw, y - 4)
            ctx.set_source_rgba(*st.rgbf("brass_light"), 1)
            ctx.set_line_width(4)
            ctx.stroke()
        for i in range(swags + 1):
            ctx.arc(i * sw, y, 7, 0, 2 * math.pi)
            ctx.set_source(kd.radial(i * sw, y, 0, 7, [(0, "brass_light"), (1, "brass_dark")]))
            ctx.fill()


def chandelier(sc, x, y, r, seed):
    with sc.draw(shadow=(3, 3, 0.4)) as ctx:
        ctx.move_to(x, 0)
        ctx.line_to(x, y - r * 0.3)
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
        ctx.set_line_width(2)
        ctx.stroke()
        for i in range(5):
            a = math.pi * (0.1 + 0.8 * i / 4.0)
            ex, ey = x - r * math.cos(a), y + r * 0.25 * math.sin(a)
            ctx.move_to(x, y)
            ctx.curve_to(x, y + r * 0.4, ex, ey + r * 0.3, ex, ey)
            ctx.set_source_rgba(*st.rgbf("brass"), 1)
            ctx.set_line_width(2.5)
            ctx.stroke()
            ctx.rectangle(ex - 2, ey - 10, 4, 10)
            ctx.set_source_rgba(*st.rgbf("paper_light"), 1)
            ctx.fill()
        ctx.arc(x, y + 2, r * 0.16, 0, 2 * math.pi)
        ctx.set_source(kd.radial(x, y, 0, r * 0.16, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill()
    for i in range(5):
        a = math.pi * (0.1 + 0.8 * i / 4.0)
        sc.light(x - r * math.cos(a), y + r * 0.25 * math.sin(a) - 14, 22, (255, 220, 150), 0.8)
    sc.light(x, y, r * 2.6, (255, 210, 140), 0.22)


def lantern(sc, x, y, s, lit=True):
    with sc.draw(shadow=(3, 3, 0.4)) as ctx:
        ctx.arc(x, y - s * 1.25, s * 0.25, math.pi, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("ink"), 1)
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.rectangle(x - s * 0.5, y - s * 1.1, s, s * 0.18)
        ctx.rectangle(x - s * 0.55, y - s * 0.05, s * 1.1, s * 0.2)
        ctx.set_source_rgba(*st.rgbf((40, 34, 30)), 1)
        ctx.fill()
        ctx.move_to(x - s * 0.42, y - s * 0.92)
        ctx.line_to(x + s * 0.42, y - s * 0.92)
        ctx.line_to(x + s * 0.5, y - s * 0.05)
        ctx.line_to(x - s * 0.5, y - s * 0.05)
        ctx.close_path()
        ctx.set_source(kd.radial(x, y - s * 0.5, 0, s * 0.6, [(0, (255, 240, 190)), (1, (230, 150, 60))]))
        ctx.fill()
    if lit:
        sc.light(x, y - s * 0.5, s * 4, (255, 200, 120), 0.35)


def rug(sc, x, y, w, h, seed, colour="velvet"):
    """A patterned rug in perspective: border bands, a medallion and a fringe."""
    c = st.rgb(colour)
    surface, ctx = kd.canvas(sc.w, sc.h)
    inset = w * 0.08  # the far edge is narrower: the rug lies on the floor

    def quad(k):
        dx, dy = k * w * 0.035, k * h * 0.07
        return [(x + inset + dx, y + dy), (x + w - inset - dx, y + dy), (x + w - dx * 1.3, y + h - dy),
                (x + dx * 1.3, y + h - dy)]
    for k, col in ((0, kd.shade(c, 0.7)), (0.6, st.rgb("paper_dark")), (1.0, c), (2.2, kd.shade(c, 0.6)),
                   (2.8, st.rgb("brass")), (3.4, c)):
        poly(ctx, quad(k))
        ctx.set_source_rgba(*st.rgbf(col), 1)
        ctx.fill()
    ctx.save()
    ctx.translate(x + w / 2.0, y + h / 2.0)
    ctx.scale(w * 0.22, h * 0.3)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*st.rgbf("teal"), 1)
    ctx.fill()
    ctx.save()
    ctx.translate(x + w / 2.0, y + h / 2.0)
    ctx.scale(w * 0.12, h * 0.16)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*st.rgbf("brass_light"), 1)
    ctx.fill()
    layer = kd.textured(kd.to_pil(surface), kd.noise(sc.w, sc.h, 2, seed, octaves=1), 0.25)
    sc.img.alpha_composite(kd.drop_shadow(layer.getchannel("A"), dy=2, blur=3, opacity=0.5))
    sc.img.alpha_composite(layer)


def window_view(ctx, x, y, w, h, kind="sky"):
    """What is seen through a window: sky with clouds or a sunset over fields."""
    ctx.rectangle(x, y, w, h)
    ctx.save()
    ctx.clip()
    if kind == "sunset":
        ctx.set_source(kd.linear(0, y, 0, y + h, [(0, (250, 196, 120)), (0.6, (246, 150, 80)), (1, (150, 90, 60))]))
        ctx.paint()
        ctx.arc(x + w * 0.6, y + h * 0.72, h * 0.16, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 0.95, 0.75, 0.95)
        ctx.fill()
        ctx.rectangle(x, y + h * 0.75, w, h * 0.25)
        ctx.set_source_rgba(*st.rgbf((120, 96, 50)), 1)
        ctx.fill()
    else:
        ctx.set_source(kd.linear(0, y, 0, y + h, [(0, (150, 186, 210)), (1, (226, 230, 214))]))
        ctx.paint()
        for cx, cy, cr in ((0.3, 0.35, 0.14), (0.42, 0.3, 0.18), (0.55, 0.37, 0.12), (0.8, 0.6, 0.1)):
            ctx.arc(x + w * cx, y + h * cy, w * cr, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.55)
            ctx.fill()
    ctx.restore()
