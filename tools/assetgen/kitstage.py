# The credits' scene: a little theatre stage, velvet curtains drawn aside before a night-blue backdrop.
import math

import kitdraw as kd
import style as st

# Where the credits scroll (the credits window of scripts/credits.lua): between the curtains, below the
# proscenium beam and above the stage floor.
STAGE = (120, 96, 680, 520)


def _curtain(sc, x0, x1, gather_right):
    """One curtain, pleated, drawn in toward the side it hangs on by a gold rope with a tassel."""
    top, bottom = STAGE[1] - 10, STAGE[3] + 4
    w = x1 - x0
    tie = STAGE[1] + (STAGE[3] - STAGE[1]) * 0.58
    pull = w * 0.32
    # the free edge: straight from the beam, drawn in at the rope, flaring out to the floor
    inner = x1 if not gather_right else x0
    sign = -1 if not gather_right else 1
    pleats = 7
    with sc.draw(shadow=(0, 10, 0.6, 6 * -sign)) as ctx:
        outer = x0 if not gather_right else x1
        ctx.move_to(outer, top)
        ctx.line_to(inner, top)
        ctx.curve_to(inner, top + 120, inner + sign * pull, tie - 60, inner + sign * pull, tie)
        ctx.curve_to(inner + sign * pull, tie + 50, inner + sign * 4, bottom - 40, inner, bottom)
        ctx.line_to(outer, bottom)
        ctx.close_path()
        ctx.clip()
        for i in range(pleats):
            px = x0 + w * i / float(pleats)
            pw = w / float(pleats) + 1
            ctx.rectangle(px, top, pw, bottom - top)
            ctx.set_source(kd.linear(px, 0, px + pw, 0, [(0, "velvet_dark"), (0.45, (176, 60, 62)),
                                                          (0.75, "velvet"), (1, "velvet_dark")]))
            ctx.fill()
        # the fold of the gathered cloth darkens toward the rope
        ctx.rectangle(x0, top, w, bottom - top)
        ctx.set_source(kd.radial(inner + sign * pull, tie, 4, w, [(0, "shadow", 0.45), (1, "shadow", 0.0)]))
        ctx.fill()
    with sc.draw(shadow=(3, 3, 0.5)) as ctx:
        rope_end = inner + sign * (pull + 2)
        wall = x0 if not gather_right else x1
        ctx.move_to(wall, tie - 10)
        ctx.curve_to((wall + rope_end) / 2.0, tie + 12, rope_end, tie + 6, rope_end, tie - 2)
        ctx.set_source_rgba(*st.rgbf("brass_light"), 1)
        ctx.set_line_width(5)
        ctx.stroke()
        tx = rope_end - sign * 10
        ctx.arc(tx, tie + 8, 6, 0, 2 * math.pi)
        ctx.set_source(kd.radial(tx, tie + 8, 0, 6, [(0, "gold_glow"), (1, "brass_dark")], tx - 2, tie + 6))
        ctx.fill()
        ctx.move_to(tx - 5, tie + 12)
        ctx.line_to(tx + 5, tie + 12)
        ctx.line_to(tx + 9, tie + 44)
        ctx.line_to(tx - 9, tie + 44)
        ctx.close_path()
        ctx.set_source(kd.linear(tx - 9, 0, tx + 9, 0, [(0, "brass_dark"), (0.5, "brass_light"), (1, "brass_dark")]))
        ctx.fill()


def credits(sc):
    x0, y0, x1, y1 = STAGE
    # the backdrop: night blue, darker toward the edges, a few painted stars high up
    with sc.draw() as ctx:
        ctx.rectangle(0, 0, 800, 600)
        ctx.set_source(kd.radial(400, 300, 40, 420, [(0, (34, 40, 64)), (1, (12, 12, 24))]))
        ctx.fill()
        rnd = sc.rnd
        for _ in range(40):
            x, y = rnd.uniform(x0 + 10, x1 - 10), rnd.uniform(y0 + 6, y0 + 170)
            ctx.arc(x, y, rnd.uniform(0.6, 1.4), 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf("paper_light"), rnd.uniform(0.15, 0.4))
            ctx.fill()
    sc.light(400, 230, 300, (200, 210, 255), 0.08)
    _curtain(sc, 0, x0 + 40, False)
    _curtain(sc, x1 - 40, 800, True)
    # the stage floor with footlights along its front edge
    floor = kd.planks(800, 600 - y1, sc.seed + 3, "oak", plank=20)
    sc.paste(floor, 0, y1)
    with sc.draw() as ctx:
        ctx.rectangle(0, y1, 800, 600 - y1)
        ctx.set_source(kd.linear(0, y1, 0, 600, [(0, "shadow", 0.15), (1, "shadow", 0.55)]))
        ctx.fill()
        ctx.rectangle(0, y1, 800, 6)
        ctx.set_source(kd.linear(0, y1, 0, y1 + 6, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill()
    for x in range(60, 800, 80):
        sc.light(x, y1 + 8, 30, (255, 220, 150), 0.4)
    # the proscenium beam: carved walnut with a gilt moulding along its foot
    beam = kd.wood(800, y0, sc.seed + 5, "walnut")
    sc.paste(beam, 0, 0)
    with sc.draw(shadow=(6, 6, 0.6)) as ctx:
        ctx.rectangle(0, y0 - 12, 800, 12)
        ctx.set_source(kd.linear(0, y0 - 12, 0, y0, [(0, "brass_light"), (0.5, "brass"), (1, "brass_dark")]))
        ctx.fill()
        for x in range(20, 800, 40):
            ctx.arc(x, y0 - 6, 3, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.9)
            ctx.fill()
        # a cartouche in the middle of the beam
        kd.rounded_rect(ctx, 300, 18, 200, 52, 12)
        ctx.set_source(kd.linear(0, 18, 0, 70, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.set_line_width(2)
        ctx.stroke()
