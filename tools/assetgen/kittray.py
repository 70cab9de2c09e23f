# The set drawer's pieces of the kit: the wooden tray with its sunken well, and the felt pocket each slot's tile rests in.
import math

from PIL import Image

import kitdraw as kd
import style as st


def _bracket(ctx, x, y, sx, sy, size):
    """A brass corner bracket: an L of brass with a screw at its heel."""
    ctx.move_to(x, y)
    ctx.line_to(x + sx * size, y)
    ctx.line_to(x + sx * size, y + sy * size * 0.34)
    ctx.line_to(x + sx * size * 0.34, y + sy * size * 0.34)
    ctx.line_to(x + sx * size * 0.34, y + sy * size)
    ctx.line_to(x, y + sy * size)
    ctx.close_path()
    ctx.set_source(kd.linear(x, y, x + sx * size, y + sy * size, [(0, "brass_light"), (1, "brass_dark")]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.set_line_width(0.8)
    ctx.stroke()
    cx, cy, r = x + sx * size * 0.17, y + sy * size * 0.17, size * 0.09
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*st.rgbf("ink"), 0.75)
    ctx.fill()


def tray(p):
    """A walnut drawer front with brass corner brackets and a sunken well (well=x,y,w,h) for the slots."""
    w, h = p["size"]
    seed = p["seed"]
    m = int(p.get("margin", 3))
    wx, wy, ww, wh = (int(v) for v in p.get("well", "8,7,266,82").split(","))
    r = st.RADIUS["button"]
    outer = kd.rounded_mask(w, h, m, m, w - 2 * m, h - 2 * m, r)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.alpha_composite(kd.drop_shadow(outer, dy=3, blur=3, opacity=0.55))
    wood = kd.wood(w, h, seed, "walnut")
    img.paste(wood, (0, 0), outer)
    s, ctx = kd.canvas(w, h)
    # the bevel of the front: light along the top, dark along the bottom
    kd.rounded_rect(ctx, m + 1.5, m + 1.5, w - 2 * m - 3, h - 2 * m - 3, r - 1)
    ctx.set_source(kd.linear(0, m, 0, h - m, [(0, (255, 236, 196), 0.6), (0.4, (255, 236, 196), 0.05),
                                              (1, "shadow", 0.55)]))
    ctx.set_line_width(2)
    ctx.stroke()
    kd.rounded_rect(ctx, m + 0.5, m + 0.5, w - 2 * m - 1, h - 2 * m - 1, r)
    ctx.set_source_rgba(*st.rgbf("walnut_dark", 0.7), 1)
    ctx.set_line_width(1)
    ctx.stroke()
    img.alpha_composite(kd.to_pil(s))
    # the well: darker wood sunk into the front, a lit lip along its lower edge
    well = kd.rounded_mask(w, h, wx, wy, ww, wh, st.RADIUS["small"] + 2)
    dark = kd.wood(w, h, seed + 7, "walnut_dark")
    img.paste(dark, (0, 0), well)
    kd.sunk_into(img, well, 4, 3.2, 0.7, dx=2)
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, wx - 0.5, wy - 0.5, ww + 1, wh + 1, st.RADIUS["small"] + 2)
    ctx.set_source(kd.linear(0, wy, 0, wy + wh, [(0, "shadow", 0.7), (0.7, "shadow", 0.2),
                                                 (1, (255, 232, 190), 0.45)]))
    ctx.set_line_width(1.2)
    ctx.stroke()
    size = min(18, h / 4)
    for (x, y, sx, sy) in ((m + 1, m + 1, 1, 1), (w - m - 1, m + 1, -1, 1),
                           (m + 1, h - m - 1, 1, -1), (w - m - 1, h - m - 1, -1, -1)):
        _bracket(ctx, x, y, sx, sy, size)
    img.alpha_composite(kd.to_pil(s))
    return {"": img}


def pocket(p):
    """A felt-lined recess a tile rests in: sunken, its walls shading the felt from the top left."""
    w, h = p["size"]
    seed = p["seed"]
    felt = p.get("felt", "green_baize")
    r = st.RADIUS["small"]
    mask = kd.rounded_mask(w, h, 0.5, 0.5, w - 1, h - 1, r)
    ground = Image.new("RGBA", (w, h), kd.shade(felt, 0.8) + (255,))
    ground = kd.textured(ground, kd.noise(w, h, 2, seed), 0.18)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.paste(ground, (0, 0), mask)
    kd.sunk_into(img, mask, 4, 3.2, 0.75, dx=2)
    s, ctx = kd.canvas(w, h)
    kd.rounded_rect(ctx, 0.75, 0.75, w - 1.5, h - 1.5, r)
    ctx.set_source(kd.linear(0, 0, 0, h, [(0, "shadow", 0.85), (0.6, "shadow", 0.35), (1, (255, 232, 190), 0.5)]))
    ctx.set_line_width(1.5)
    ctx.stroke()
    img.alpha_composite(kd.to_pil(s))
    return {"": img}
