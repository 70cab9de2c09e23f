# Drawing helpers of the interface kit: cairo canvases, PIL conversion, materials (paper, wood, brass), shadows.
import io
import math
import random

import cairo
from PIL import Image, ImageChops, ImageFilter, ImageOps

import style as st


# ---------------------------------------------------------------- canvases

def canvas(w, h):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return surface, cairo.Context(surface)


def to_pil(surface):
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    return Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1).copy()


def from_pil(img):
    """A cairo surface holding a copy of the image, for painting with set_source_surface."""
    img = img.convert("RGBA")
    data = bytearray(img.tobytes("raw", "BGRa"))
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, img.width)
    if stride != img.width * 4:
        rows = [data[y * img.width * 4:(y + 1) * img.width * 4] + bytes(stride - img.width * 4)
                for y in range(img.height)]
        data = bytearray(b"".join(rows))
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, img.width, img.height, stride)


def paint_image(ctx, img, x=0, y=0, alpha=1.0):
    surface = from_pil(img)
    ctx.save()
    ctx.set_source_surface(surface, x, y)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def png_bytes(img, fast=False):
    """PNG bytes; fast trades size for time, for review pictures that are not shipped."""
    buf = io.BytesIO()
    if fast:
        img.save(buf, "PNG", compress_level=1)
    else:
        img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def jpg_bytes(img):
    buf = io.BytesIO()
    img.convert("RGB").save(buf, "JPEG", quality=88, optimize=True, subsampling=0)
    return buf.getvalue()


# ---------------------------------------------------------------- paths

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def linear(x0, y0, x1, y1, stops):
    """A linear gradient; stops are (offset, colour[, alpha]) with palette names or tuples."""
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for stop in stops:
        off, col = stop[0], stop[1]
        a = stop[2] if len(stop) > 2 else 1.0
        g.add_color_stop_rgba(off, *st.rgbf(col), a)
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for stop in stops:
        off, col = stop[0], stop[1]
        a = stop[2] if len(stop) > 2 else 1.0
        g.add_color_stop_rgba(off, *st.rgbf(col), a)
    return g


def source(ctx, col, a=1.0, k=1.0):
    ctx.set_source_rgba(*st.rgbf(col, k), a)


# ---------------------------------------------------------------- colour

def mix(a, b, t):
    a, b = st.rgb(a), st.rgb(b)
    return tuple(int(round(a[i] * (1 - t) + b[i] * t)) for i in range(3))


def shade(c, k):
    return tuple(max(0, min(255, int(round(v * k)))) for v in st.rgb(c))


# ---------------------------------------------------------------- textures

def noise(w, h, cell, seed, octaves=3):
    """Smooth value noise in 0-255 ("L"), deterministic for the seed; cell is the coarsest feature size."""
    rnd = random.Random(seed)
    out = None
    weight, total = 1.0, 0.0
    for o in range(octaves):
        c = max(1.0, cell / (2 ** o))
        gw, gh = max(2, int(w / c) + 2), max(2, int(h / c) + 2)
        grid = Image.frombytes("L", (gw, gh), bytes(rnd.randrange(256) for _ in range(gw * gh)))
        layer = grid.resize((int(gw * c), int(gh * c)), Image.BICUBIC).crop((0, 0, w, h))
        if out is None:
            out = layer
        else:
            out = Image.blend(out, layer, weight / (total + weight))
        total += weight
        weight *= 0.5
    return ImageOps.autocontrast(out, cutoff=1)


def streak_noise(w, h, length, thickness, seed):
    """Noise stretched along x: the grain of wood or the weave of cloth."""
    rnd = random.Random(seed)
    gw, gh = max(2, int(w / length) + 2), max(2, int(h / thickness) + 2)
    grid = Image.frombytes("L", (gw, gh), bytes(rnd.randrange(256) for _ in range(gw * gh)))
    return ImageOps.autocontrast(grid.resize((int(gw * length), int(gh * thickness)), Image.BICUBIC)
                                 .crop((0, 0, w, h)), cutoff=1)


def speckle(w, h, density, seed):
    """Sparse dark specks ("L", 255 = speck), for paper foxing and dust."""
    rnd = random.Random(seed)
    img = Image.new("L", (w, h), 0)
    px = img.load()
    for _ in range(int(w * h * density)):
        px[rnd.randrange(w), rnd.randrange(h)] = rnd.randrange(60, 200)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def textured(img, tex, strength):
    """Darkens and lightens an RGBA picture by a grey texture around mid-grey, keeping alpha."""
    rgb = img.convert("RGB")
    t = tex.convert("L")
    lo = ImageChops.multiply(rgb, Image.merge("RGB", [t.point(lambda v: 255 - int((255 - v) * strength))] * 3))
    hi = ImageChops.screen(lo, Image.merge("RGB", [t.point(lambda v: int(max(0, v - 128) * strength * 0.6))] * 3))
    out = hi.convert("RGBA")
    out.putalpha(img.getchannel("A"))
    return out


def paper(w, h, seed, base="paper", edge_dark=0.25):
    """Parchment: warm base, soft mottling, fibres, foxing and darker edges."""
    img = Image.new("RGBA", (w, h), st.rgb(base) + (255,))
    img = textured(img, noise(w, h, max(w, h) / 4, seed), 0.10)
    img = textured(img, noise(w, h, 6, seed + 1, octaves=2), 0.07)
    foxing = speckle(w, h, 0.0009, seed + 2)
    img.paste(Image.new("RGBA", (w, h), st.rgb("paper_edge") + (255,)), (0, 0), foxing.point(lambda v: v // 3))
    if edge_dark > 0:
        img = vignette(img, edge_dark, seed + 3)
    return img


def vignette(img, strength, seed=0, colour="walnut_dark"):
    """Darkens toward the edges with a slightly irregular falloff."""
    w, h = img.size
    surface, ctx = canvas(w, h)
    g = cairo.RadialGradient(w / 2, h / 2, min(w, h) * 0.25, w / 2, h / 2, math.hypot(w, h) * 0.55)
    c = st.rgbf(colour)
    g.add_color_stop_rgba(0, *c, 0)
    g.add_color_stop_rgba(0.6, *c, strength * 0.35)
    g.add_color_stop_rgba(1, *c, strength)
    ctx.set_source(g)
    ctx.paint()
    shadow = to_pil(surface)
    out = img.copy()
    out.alpha_composite(shadow)
    out.putalpha(img.getchannel("A"))
    return out


def wood(w, h, seed, base="oak", dark=None, vertical=False, rings=True):
    """Planed wood: streaky grain with a few ring lines, in the base colour."""
    if vertical:
        return wood(h, w, seed, base, dark, False, rings).transpose(Image.Transpose.ROTATE_90)
    dark = dark or shade(base, 0.62)
    grain = streak_noise(w, h, max(40, w / 3), 3.2, seed)
    fine = streak_noise(w, h, 60, 1.2, seed + 1)
    t = Image.blend(grain, fine, 0.4)
    if rings:
        rnd = random.Random(seed + 2)
        surface, ctx = canvas(w, h)
        for _ in range(max(2, h // 14)):
            y0 = rnd.uniform(0, h)
            amp = rnd.uniform(2, 9)
            ctx.move_to(0, y0)
            for x in range(0, w + 20, 20):
                ctx.line_to(x, y0 + amp * math.sin(x / rnd.uniform(40, 120) + rnd.uniform(0, 6)))
            ctx.set_source_rgba(0, 0, 0, rnd.uniform(0.25, 0.6))
            ctx.set_line_width(rnd.uniform(0.6, 1.6))
            ctx.stroke()
        rl = to_pil(surface).getchannel("A")
        t = ImageChops.subtract(t, rl.point(lambda v: v // 2))
    return ImageOps.colorize(t, st.rgb(dark), shade(base, 1.12), st.rgb(base)).convert("RGBA")


def planks(w, h, seed, base="oak", plank=48, vertical=False, gap_colour=None, joints=True):
    """Boards side by side with dark seams, each plank its own grain and tone."""
    if vertical:
        return planks(h, w, seed, base, plank, False, gap_colour, joints).transpose(Image.Transpose.ROTATE_90)
    rnd = random.Random(seed)
    img = Image.new("RGBA", (w, h))
    y = 0
    i = 0
    while y < h:
        ph = int(plank * rnd.uniform(0.85, 1.15))
        tone = shade(base, rnd.uniform(0.82, 1.1))
        board = wood(w, ph, seed * 31 + i, tone)
        img.paste(board, (0, y))
        y += ph
        i += 1
        seam = gap_colour or shade(base, 0.35)
        img.paste(Image.new("RGBA", (w, 2), seam + (255,)), (0, y - 2))
        img.paste(Image.new("RGBA", (w, 1), shade(tone, 1.2) + (255,)), (0, min(h - 1, y)))
        # butt joints
        for _ in range(rnd.randint(0, 2) if joints else 0):
            x = rnd.randrange(40, max(41, w - 40))
            img.paste(Image.new("RGBA", (2, ph - 2), seam + (255,)), (x, y - ph))
    return img


def drop_shadow(alpha_mask, dy=None, blur=None, opacity=None, dx=0):
    """The shadow an opaque shape of this mask casts: an RGBA picture of the same size."""
    dy = st.SHADOW["dy"] if dy is None else dy
    blur = st.SHADOW["blur"] if blur is None else blur
    opacity = st.SHADOW["alpha"] if opacity is None else opacity
    m = ImageChops.offset(alpha_mask, dx, dy)
    if dy > 0:
        m.paste(0, (0, 0, m.width, dy))
    if dx > 0:
        m.paste(0, (0, 0, dx, m.height))
    m = m.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: int(v * opacity))
    sh = Image.new("RGBA", alpha_mask.size, st.rgb("shadow") + (0,))
    sh.putalpha(m)
    return sh


def rounded_mask(w, h, x, y, rw, rh, r):
    """The alpha mask ("L") of a rounded rectangle on a w x h canvas."""
    s, ctx = canvas(w, h)
    rounded_rect(ctx, x, y, rw, rh, r)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    return to_pil(s).getchannel("A")


def sunk_into(img, mask, dy, blur, opacity, dx=0):
    """The shadow the ground around a hollow (mask) casts into it, drawn onto img."""
    inner = drop_shadow(ImageChops.invert(mask), dy=dy, blur=blur, opacity=opacity, dx=dx)
    inner.putalpha(ImageChops.multiply(inner.getchannel("A"), mask))
    img.alpha_composite(inner)


def with_shadow(img, **kw):
    out = drop_shadow(img.getchannel("A"), **kw)
    out.alpha_composite(img)
    return out


def glow(alpha_mask, colour, width, opacity):
    """A soft halo around a shape: the mask grown and blurred, in the colour."""
    grown = alpha_mask.filter(ImageFilter.MaxFilter(3))
    m = grown.filter(ImageFilter.GaussianBlur(width / 2.0)).point(lambda v: min(255, int(v * opacity * 1.6)))
    out = Image.new("RGBA", alpha_mask.size, st.rgb(colour) + (0,))
    out.putalpha(m)
    return out


def blur_region(img, box, radius, feather, calm=0.0):
    """Softens a rectangle of the picture with a feathered edge; calm > 0 also pulls it toward its mean tone."""
    x0, y0, x1, y1 = box
    soft = img.filter(ImageFilter.GaussianBlur(radius))
    if calm > 0:
        mean = soft.resize((1, 1), Image.BOX).resize(img.size)
        soft = Image.blend(soft, mean, calm)
    mask = Image.new("L", img.size, 0)
    surface, ctx = canvas(img.width, img.height)
    rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, feather)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    mask = to_pil(surface).getchannel("A").filter(ImageFilter.GaussianBlur(feather / 2.0))
    return Image.composite(soft, img, mask)


def warm_grade(img, warmth, fade):
    """The antique grade every scene shares: a sepia cast over the colours and lifted blacks."""
    rgb = img.convert("RGB")
    sepia = ImageOps.colorize(rgb.convert("L"), (34, 20, 10), (255, 244, 220), (150, 112, 76))
    out = Image.blend(rgb, sepia, warmth)
    out = out.point(lambda v: int(fade * 255 * 0.12 + v * (1 - fade * 0.12)))
    out = out.convert("RGBA")
    out.putalpha(img.getchannel("A"))
    return out


def greyscale(img, warmth=0.0):
    """The black-and-white form: luminance, optionally toned toward sepia."""
    g = img.convert("L")
    if warmth <= 0:
        return g.convert("RGB")
    toned = ImageOps.colorize(g, (20, 16, 12), (250, 246, 238), (128, 120, 110))
    return Image.blend(g.convert("RGB"), toned, warmth)
