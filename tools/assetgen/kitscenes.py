# The kit's full-screen backgrounds: the eight locations (colour, and black-and-white derived from it) and the screens.
import math
import random

import cairo
from PIL import Image, ImageFilter

import kitdraw as kd
import kitscene as kc
import kitstage
import style as st
from kitscene import Scene, poly, rect


# ---------------------------------------------------------------- shared walls and floors

def wall_planks(sc, base, y0=0, y1=kc.H, plank=46, seed=0, joints=True):
    sc.paste(kd.planks(sc.w, y1 - y0, sc.seed + seed, base, plank=plank, vertical=True, joints=joints), 0, y0)


def floor(sc, y, base="oak", seed=3, plank=26):
    """Floorboards running across, narrowing toward the wall at the line y."""
    rnd = random.Random(sc.seed + seed)
    row, k = float(y), 0
    while row < sc.h:
        t = (row - y) / float(max(1, sc.h - y))
        bh = max(3, int(plank * (0.35 + 0.9 * t)))
        tone = kd.shade(base, rnd.uniform(0.84, 1.08))
        board = kd.wood(sc.w, bh, sc.seed + seed * 17 + k, tone)
        sc.paste(board, 0, int(row))
        with sc.draw() as ctx:
            ctx.rectangle(0, int(row), sc.w, 1)
            ctx.set_source_rgba(0, 0, 0, 0.55)
            ctx.fill()
            for _ in range(rnd.randint(1, 2)):  # board ends
                x = rnd.uniform(30, sc.w - 30)
                ctx.rectangle(x, int(row), 1.2, bh)
                ctx.set_source_rgba(0, 0, 0, 0.35)
                ctx.fill()
        row += bh
        k += 1
    with sc.draw() as ctx:
        ctx.rectangle(0, y, sc.w, sc.h - y)
        ctx.set_source(kd.linear(0, y, 0, sc.h, [(0, "shadow", 0.55), (0.4, "shadow", 0.15), (1, "shadow", 0.0)]))
        ctx.fill()


def wallpaper(sc, base, motif, y0, y1, seed=0):
    """Damask wallpaper: a repeated ornament in a lighter tone of the ground, in stripes."""
    with sc.draw() as ctx:
        ctx.rectangle(0, y0, sc.w, y1 - y0)
        ctx.set_source(kd.linear(0, y0, 0, y1, [(0, kd.shade(base, 0.8)), (1, kd.shade(base, 1.05))]))
        ctx.fill()
        ctx.set_source_rgba(*st.rgbf(motif), 0.35)
        step = 56
        for j, y in enumerate(range(y0 - step, y1 + step, step)):
            for i, x in enumerate(range(-step, sc.w + step, step)):
                cx = x + (step / 2 if j % 2 else 0)
                cy = y
                ctx.save()
                ctx.translate(cx, cy)
                ctx.move_to(0, -20)
                ctx.curve_to(12, -10, 12, 6, 0, 20)
                ctx.curve_to(-12, 6, -12, -10, 0, -20)
                ctx.fill()
                ctx.arc(0, -26, 3, 0, 2 * math.pi)
                ctx.fill()
                ctx.move_to(-16, 0)
                ctx.curve_to(-8, -6, -8, 6, -16, 12)
                ctx.move_to(16, 0)
                ctx.curve_to(8, -6, 8, 6, 16, 12)
                ctx.set_line_width(1.5)
                ctx.stroke()
                ctx.restore()
    sc.img = kd.textured(sc.img, kd.noise(sc.w, sc.h, 30, sc.seed + seed), 0.1)


def wainscot(sc, y, h, base="walnut", seed=5):
    """Panelled wood along the lower wall, with a moulding rail on top."""
    sc.paste(kd.planks(sc.w, h, sc.seed + seed, base, plank=130, vertical=True, joints=False), 0, y)
    with sc.draw() as ctx:
        for x in range(20, sc.w, 130):
            ctx.rectangle(x, y + 22, 100, h - 40)
            ctx.set_source_rgba(0, 0, 0, 0.25)
            ctx.set_line_width(3)
            ctx.stroke()
            ctx.rectangle(x + 2, y + 24, 100, h - 40)
            ctx.set_source_rgba(1, 0.9, 0.7, 0.12)
            ctx.set_line_width(1.5)
            ctx.stroke()
    with sc.draw(shadow=(5, 5, 0.5)) as ctx:
        ctx.rectangle(0, y - 6, sc.w, 12)
        ctx.set_source(kd.linear(0, y - 6, 0, y + 6, [(0, kd.shade(base, 1.4)), (1, kd.shade(base, 0.7))]))
        ctx.fill()


# ---------------------------------------------------------------- the eight locations

def dress_form(sc, x, y):
    """A tailor's dummy on a tripod: torso, neck cap, pole and feet; (x, y) is the top of the neck."""
    with sc.draw(shadow=(5, 6, 0.5)) as ctx:
        ctx.move_to(x - 6, y + 12)
        ctx.curve_to(x - 44, y + 16, x - 40, y + 56, x - 26, y + 84)
        ctx.curve_to(x - 40, y + 112, x - 36, y + 140, x - 24, y + 152)
        ctx.line_to(x + 24, y + 152)
        ctx.curve_to(x + 36, y + 140, x + 40, y + 112, x + 26, y + 84)
        ctx.curve_to(x + 40, y + 56, x + 44, y + 16, x + 6, y + 12)
        ctx.close_path()
        ctx.set_source(kd.linear(x - 44, 0, x + 44, 0, [(0, (110, 96, 76)), (0.38, (214, 200, 170)),
                                                        (1, (96, 84, 64))]))
        ctx.fill()
        ctx.move_to(x, y + 16)  # the seam down the front
        ctx.curve_to(x + 4, y + 60, x - 4, y + 110, x, y + 150)
        ctx.set_source_rgba(0.35, 0.28, 0.2, 0.6)
        ctx.set_line_width(1.2)
        ctx.stroke()
        kd.rounded_rect(ctx, x - 7, y, 14, 14, 4)
        ctx.set_source(kd.linear(x - 7, 0, x + 7, 0, [(0, "walnut_dark"), (0.5, "oak"), (1, "walnut_dark")]))
        ctx.fill()
        ctx.rectangle(x - 3, y + 152, 6, 86)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.fill()
        for dx in (-30, 30, -8):
            ctx.move_to(x, y + 226)
            ctx.line_to(x + dx, y + 246)
        ctx.set_line_width(4)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()


def bulb(sc, x, length):
    with sc.draw(shadow=(3, 4, 0.4)) as ctx:
        ctx.move_to(x, 0)
        ctx.line_to(x, length)
        ctx.set_source_rgba(*st.rgbf("ink"), 1)
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.rectangle(x - 4, length, 8, 8)
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
        ctx.fill()
        ctx.arc(x, length + 16, 9, 0, 2 * math.pi)
        ctx.set_source(kd.radial(x, length + 14, 0, 9, [(0, (255, 252, 230)), (1, (255, 210, 120))]))
        ctx.fill()
    sc.light(x, length + 16, 40, (255, 236, 180), 0.9)
    sc.light(x, length + 16, 260, (255, 210, 140), 0.25)


def attic(sc):
    wall_planks(sc, (98, 66, 42), plank=40)
    # gable window with sky, high in the middle
    with sc.draw(shadow=(4, 6, 0.6)) as ctx:
        kc.window_view(ctx, 350, 8, 100, 70)
        ctx.rectangle(350, 8, 100, 70)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.set_line_width(7)
        ctx.stroke()
        ctx.move_to(400, 8)
        ctx.line_to(400, 78)
        ctx.move_to(350, 43)
        ctx.line_to(450, 43)
        ctx.set_line_width(4)
        ctx.stroke()
    sc.light(400, 44, 120, (255, 244, 210), 0.45)
    # rafters from the ridge down to both sides, and a tie beam
    kc.beam(sc, [(400, -30), (430, -30), (-40, 430), (-40, 380)], sc.seed + 1)
    kc.beam(sc, [(370, -30), (400, -30), (840, 380), (840, 430)], sc.seed + 2)
    kc.beam(sc, [(0, 96), (800, 96), (800, 122), (0, 122)], sc.seed + 3)
    floor(sc, 470, (120, 84, 52))
    with sc.draw() as ctx:  # dust in the light
        rnd = sc.rnd
        for _ in range(70):
            d = rnd.uniform(40, 560)
            a = math.radians(rnd.uniform(97, 127))
            ctx.arc(400 + d * math.cos(a), 44 + d * math.sin(a), rnd.uniform(0.6, 1.5), 0, 2 * math.pi)
            ctx.set_source_rgba(1, 0.95, 0.8, rnd.uniform(0.2, 0.6))
            ctx.fill()
    bulb(sc, 640, 26)
    # at the right, soft behind the board: a wardrobe and a rocking chair
    wardrobe = kd.planks(120, 300, sc.seed + 7, (90, 56, 34), plank=60, vertical=True, joints=False)
    sc.fill(wardrobe, rect(650, 190, 120, 300), shadow=(6, 8, 0.55), at=(650, 190))
    with sc.draw() as ctx:
        ctx.rectangle(644, 180, 132, 14)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.fill()
        ctx.move_to(710, 196)
        ctx.line_to(710, 488)
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.set_line_width(2)
        ctx.stroke()
        for kx in (702, 718):
            ctx.arc(kx, 340, 3, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf("brass"), 1)
            ctx.fill()
    # at the left, sharp: a dress form, a steamer trunk with books, a crate with a lamp
    dress_form(sc, 110, 200)
    kc.trunk(sc, 14, 410, 160, 104, sc.seed + 4)
    with sc.draw(shadow=(3, 4, 0.5)) as ctx:
        kc.books(ctx, 30, 424, 60, sc.rnd, 14, 20)
    kc.crate(sc, 70, 512, 96, 66, sc.seed + 6)
    kc.trunk(sc, 560, 500, 170, 90, sc.seed + 5, base=(70, 80, 60))
    kc.gilt_frame(sc, 200, 430, 70, 90, "landscape", sc.seed + 8)
    with sc.draw() as ctx:  # cobwebs in the top corners
        for cx, sx in ((0, 1), (800, -1)):
            ctx.set_source_rgba(0.9, 0.9, 0.85, 0.3)
            ctx.set_line_width(0.8)
            for i in range(6):
                a = math.radians(5 + i * 16)
                ctx.move_to(cx, 0)
                ctx.line_to(cx + sx * 120 * math.cos(a), 120 * math.sin(a))
            for r in (30, 55, 80, 105):
                ctx.move_to(cx + sx * r, 0)
                for i in range(1, 7):
                    a = math.radians(5 + (i - 1) * 16)
                    ctx.line_to(cx + sx * r * 0.92 * math.cos(a + 0.14), r * 0.92 * math.sin(a + 0.14))
            ctx.stroke()
    sc.rays(400, 44, 112, 30, 660, 0.26)
    sc.light(400, 200, 420, (255, 220, 160), 0.14)
    sc.calm(2.2, 0.3)


def yardsale(sc):
    with sc.draw() as ctx:
        kc.window_view(ctx, 0, 0, 800, 230)
    # distant trees along the horizon, the house in front of them
    with sc.draw() as ctx:
        rnd = sc.rnd
        for _ in range(40):
            x, y, r = rnd.uniform(-20, 820), rnd.uniform(190, 250), rnd.uniform(26, 50)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf((96, 124, 80), rnd.uniform(0.85, 1.1)), 1)
            ctx.fill()
        ctx.rectangle(0, 230, 800, 80)
        ctx.set_source_rgba(*st.rgbf((96, 124, 80)), 1)
        ctx.fill()
    # the house behind: clapboard siding, a window with shutters, a porch
    siding = Image.new("RGBA", (800, 300), (132, 150, 156, 255))
    siding = kd.textured(siding, kd.streak_noise(800, 300, 200, 2, sc.seed), 0.15)
    sc.fill(siding, rect(120, 60, 800, 300), shadow=(6, 10, 0.5), at=(120, 60))
    with sc.draw() as ctx:
        for y in range(60, 340, 14):
            ctx.move_to(120, y)
            ctx.line_to(800, y)
        ctx.set_source_rgba(0.3, 0.25, 0.2, 0.35)
        ctx.set_line_width(1.2)
        ctx.stroke()
        poly(ctx, [(100, 64), (460, -40), (820, 64)])
        ctx.set_source_rgba(*st.rgbf((120, 60, 46)), 1)
        ctx.fill()
        for wx in (250, 560):
            kc.window_view(ctx, wx, 120, 90, 110)
            ctx.rectangle(wx, 120, 90, 110)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.set_line_width(6)
            ctx.stroke()
            for sx in (wx - 36, wx + 96):
                ctx.rectangle(sx, 116, 30, 118)
                ctx.set_source_rgba(*st.rgbf((60, 96, 80)), 1)
                ctx.fill()
    # lawn and a tree at the left
    with sc.draw() as ctx:
        ctx.rectangle(0, 300, 800, 300)
        ctx.set_source(kd.linear(0, 300, 0, 600, [(0, (120, 150, 74)), (1, (82, 112, 50))]))
        ctx.fill()
    sc.img = kd.textured(sc.img, kd.noise(800, 600, 5, sc.seed + 7, octaves=2), 0.12)
    with sc.draw(shadow=(8, 10, 0.5)) as ctx:
        ctx.rectangle(40, 80, 26, 260)
        ctx.set_source(kd.linear(40, 0, 66, 0, [(0, (70, 50, 34)), (1, (110, 80, 50))]))
        ctx.fill()
        rnd = sc.rnd
        for _ in range(26):
            x, y, r = rnd.uniform(-40, 150), rnd.uniform(-20, 140), rnd.uniform(30, 60)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            g = rnd.uniform(0.8, 1.15)
            ctx.set_source_rgba(*st.rgbf((70, 110, 50), g), 1)
            ctx.fill()
    # picket fence
    with sc.draw(shadow=(3, 4, 0.4)) as ctx:
        for x in range(110, 800, 22):
            poly(ctx, [(x, 310), (x + 7, 300), (x + 14, 310), (x + 14, 360), (x, 360)])
        ctx.rectangle(100, 322, 700, 8)
        ctx.rectangle(100, 346, 700, 8)
        ctx.set_source_rgba(*st.rgbf((206, 196, 176)), 1)
        ctx.fill()
    # folding tables with cloths and wares on both sides
    for tx, ty, tw, cloth in ((0, 430, 190, (196, 60, 50)), (600, 450, 200, (60, 100, 150))):
        with sc.draw(shadow=(6, 8, 0.55)) as ctx:
            ctx.rectangle(tx, ty, tw, 70)
            ctx.set_source_rgba(*st.rgbf(cloth), 1)
            ctx.fill()
            for k in range(0, tw, 18):
                ctx.rectangle(tx + k, ty, 9, 70)
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.fill()
        with sc.draw(shadow=(3, 4, 0.5)) as ctx:
            kc.vase(ctx, tx + 40, ty + 4, 34, 60, (70, 110, 160), band="brass_light")
            kc.vase(ctx, tx + tw - 50, ty + 4, 26, 44, (200, 170, 110))
            kc.clock_face(ctx, tx + tw / 2, ty - 22, 22)
            ctx.rectangle(tx + tw / 2 - 22, ty - 2, 44, 6)
            ctx.set_source_rgba(*st.rgbf("walnut"), 1)
            ctx.fill()
    # a price sign on a stake
    with sc.draw(shadow=(4, 5, 0.5)) as ctx:
        ctx.rectangle(716, 300, 6, 160)
        ctx.set_source_rgba(*st.rgbf("walnut"), 1)
        ctx.fill()
        kd.rounded_rect(ctx, 676, 270, 86, 56, 4)
        ctx.set_source_rgba(*st.rgbf("paper_light"), 1)
        ctx.fill_preserve()
        ctx.set_source_rgba(*st.rgbf("velvet"), 1)
        ctx.set_line_width(3)
        ctx.stroke()
        # a painted dollar sign: an S and its stroke
        ctx.set_line_width(5)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.move_to(730, 284)
        ctx.curve_to(716, 276, 704, 284, 710, 294)
        ctx.curve_to(714, 302, 734, 298, 732, 310)
        ctx.curve_to(730, 320, 712, 318, 706, 310)
        ctx.stroke()
        ctx.move_to(719, 276)
        ctx.line_to(719, 320)
        ctx.set_line_width(3)
        ctx.stroke()
    for tx, tw in ((0, 190), (600, 200)):  # table legs
        with sc.draw() as ctx:
            for lx in (tx + 12, tx + tw - 16):
                ctx.rectangle(lx, 500 if tx == 0 else 520, 4, 40)
            ctx.set_source_rgba(*st.rgbf("ink_soft"), 1)
            ctx.fill()
    kc.crate(sc, 24, 530, 110, 64, sc.seed + 11)
    with sc.draw(shadow=(3, 4, 0.5)) as ctx:
        kc.books(ctx, 34, 536, 90, sc.rnd, 18, 26)
        kc.vase(ctx, 160, 590, 30, 50, (170, 80, 50), band="paper_light")
    sc.light(600, 40, 500, (255, 240, 200), 0.2)
    sc.calm(2.4, 0.35, veil=0.35, veil_colour=(40, 60, 30))


def fleamarket(sc):
    # back wall of the market hall: brick
    with sc.draw() as ctx:
        ctx.rectangle(0, 0, 800, 600)
        ctx.set_source_rgba(*st.rgbf((120, 70, 52)), 1)
        ctx.fill()
        for j, y in enumerate(range(0, 420, 18)):
            off = 0 if j % 2 else 24
            for x in range(-48 + off, 800, 48):
                kd.rounded_rect(ctx, x + 1, y + 1, 46, 16, 2)
                k = 0.85 + 0.3 * sc.rnd.random()
                ctx.set_source_rgba(*st.rgbf((150, 84, 60), k), 1)
                ctx.fill()
    sc.img = kd.textured(sc.img, kd.noise(800, 600, 4, sc.seed, octaves=2), 0.18)
    # cobbles
    with sc.draw() as ctx:
        ctx.rectangle(0, 420, 800, 180)
        ctx.set_source_rgba(*st.rgbf((90, 84, 76)), 1)
        ctx.fill()
        for j, y in enumerate(range(420, 600, 14)):
            for x in range(-20 + (j % 2) * 10, 800, 22):
                ctx.save()
                ctx.translate(x + 10, y + 7)
                ctx.scale(10, 6)
                ctx.arc(0, 0, 1, 0, 2 * math.pi)
                ctx.restore()
                ctx.set_source_rgba(*st.rgbf((112, 104, 94), 0.75 + 0.4 * sc.rnd.random()), 1)
                ctx.fill()
    # a rug hung on a line across the back, and lanterns
    with sc.draw(shadow=(5, 8, 0.55)) as ctx:
        ctx.move_to(180, 120)
        ctx.line_to(620, 120)
        ctx.set_source_rgba(0.2, 0.15, 0.1, 1)
        ctx.set_line_width(2)
        ctx.stroke()
    kc.rug(sc, 270, 122, 260, 250, sc.seed + 21, "teal")
    for x in (230, 570):
        kc.lantern(sc, x, 220, 26)
    # bunting strung across the top
    with sc.draw(shadow=(3, 4, 0.4)) as ctx:
        colours = [(196, 60, 50), (236, 196, 80), (60, 110, 150), (90, 140, 80), (236, 226, 200)]
        for line, (y0, sag) in enumerate(((14, 40), (40, 30))):
            pts = [(x, y0 + sag * math.sin(math.pi * x / 800.0)) for x in range(0, 801, 40)]
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.set_source_rgba(0.2, 0.15, 0.1, 1)
            ctx.set_line_width(1.2)
            ctx.stroke()
            for i, (x, y) in enumerate(pts[:-1]):
                poly(ctx, [(x + 6, y), (x + 30, y + 1), (x + 18, y + 26)])
                ctx.set_source_rgba(*st.rgbf(colours[(i + line * 2) % len(colours)]), 1)
                ctx.fill()
    # stalls: striped awnings over counters at both sides
    for sx, sw, stripe in ((-20, 210, (176, 46, 40)), (610, 210, (40, 100, 80))):
        with sc.draw(shadow=(6, 8, 0.55)) as ctx:
            ctx.rectangle(sx + 10, 150, 8, 330)
            ctx.rectangle(sx + sw - 18, 150, 8, 330)
            ctx.set_source_rgba(*st.rgbf("walnut"), 1)
            ctx.fill()
            for k in range(8):
                x0 = sx + k * sw / 8.0
                poly(ctx, [(x0, 110), (x0 + sw / 8.0, 110), (x0 + sw / 8.0 + 4, 160), (x0 + 4, 160)])
                ctx.set_source_rgba(*st.rgbf(stripe if k % 2 == 0 else (240, 232, 214)), 1)
                ctx.fill()
            for k in range(8):
                x0 = sx + k * sw / 8.0 + 4
                ctx.arc(x0 + sw / 16.0, 160, sw / 16.0, 0, math.pi)
                ctx.set_source_rgba(*st.rgbf(stripe if k % 2 == 0 else (240, 232, 214)), 1)
                ctx.fill()
        kc.crate(sc, sx + 20, 420, sw - 40, 90, sc.seed + sx)
        with sc.draw(shadow=(3, 4, 0.5)) as ctx:
            kc.vase(ctx, sx + 60, 420, 30, 56, (60, 90, 140), band="paper_light")
            kc.vase(ctx, sx + 110, 420, 40, 40, (180, 120, 60))
            kc.books(ctx, sx + 140, 420, 50, sc.rnd)
            kc.clock_face(ctx, sx + sw / 2, 260, 26)
    # a handcart of wares at the front
    with sc.draw(shadow=(5, 6, 0.55)) as ctx:
        ctx.move_to(560, 560)
        ctx.line_to(760, 530)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.set_line_width(5)
        ctx.stroke()
    kc.crate(sc, 590, 520, 150, 50, sc.seed + 31)
    with sc.draw(shadow=(4, 5, 0.55)) as ctx:
        kc.vase(ctx, 620, 522, 30, 48, (200, 170, 110), band="velvet")
        kc.clock_face(ctx, 670, 504, 16)
        kc.books(ctx, 690, 522, 40, sc.rnd, 14, 22)
        for wx in (610, 720):
            ctx.arc(wx, 574, 18, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
            ctx.set_line_width(5)
            ctx.stroke()
            ctx.arc(wx, 574, 3, 0, 2 * math.pi)
            ctx.fill()
    sc.light(400, 0, 600, (255, 230, 180), 0.18)
    sc.calm(2.2, 0.35, veil=0.3)


def antiqueshop(sc):
    wall_planks(sc, (86, 54, 34), plank=60)
    rnd = sc.rnd
    # shelves on both sides, full of wares
    for x0, x1 in ((0, 182), (620, 800)):
        for y in (140, 250, 360, 470):
            kc.shelf(sc, x0, y, x1 - x0, 10, sc.seed + y + x0)
            with sc.draw(shadow=(3, 4, 0.5)) as ctx:
                x = x0 + 8
                while x < x1 - 30:
                    kind = rnd.randrange(4)
                    if kind == 0:
                        kc.vase(ctx, x + 14, y - 10, 26, rnd.uniform(40, 70),
                                rnd.choice([(70, 110, 160), (170, 80, 50), (200, 180, 130), (60, 110, 80)]),
                                band=rnd.choice([None, "brass_light"]))
                        x += 34
                    elif kind == 1:
                        kc.books(ctx, x, y - 10, 44, rnd)
                        x += 50
                    elif kind == 2:
                        kc.clock_face(ctx, x + 18, y - 30, 18)
                        ctx.rectangle(x + 4, y - 14, 28, 4)
                        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
                        ctx.fill()
                        x += 42
                    else:
                        ctx.arc(x + 18, y - 32, 18, 0, 2 * math.pi)  # a globe
                        ctx.set_source(kd.radial(x + 14, y - 36, 2, 20, [(0, (180, 200, 170)), (1, (60, 90, 80))]))
                        ctx.fill()
                        ctx.rectangle(x + 15, y - 14, 6, 4)
                        ctx.set_source_rgba(*st.rgbf("brass"), 1)
                        ctx.fill()
                        x += 42
    # a hanging sign-board and lamps
    for lx in (300, 520):
        with sc.draw(shadow=(4, 5, 0.5)) as ctx:
            ctx.move_to(lx, 0)
            ctx.line_to(lx, 30)
            ctx.set_source_rgba(*st.rgbf("ink"), 1)
            ctx.set_line_width(2)
            ctx.stroke()
            ctx.move_to(lx - 26, 48)
            ctx.curve_to(lx - 22, 26, lx + 22, 26, lx + 26, 48)
            ctx.close_path()
            ctx.set_source(kd.linear(lx - 26, 0, lx + 26, 0, [(0, (40, 80, 50)), (0.5, (90, 140, 90)),
                                                              (1, (30, 60, 40))]))
            ctx.fill()
        sc.light(lx, 52, 200, (255, 210, 140), 0.4)
    # the counter across the bottom
    counter = kd.planks(800, 90, sc.seed + 9, "mahogany", plank=30)
    sc.fill(counter, rect(0, 520, 800, 90), shadow=(-6, 8, 0.6), at=(0, 520))
    with sc.draw() as ctx:
        ctx.rectangle(0, 516, 800, 10)
        ctx.set_source(kd.linear(0, 516, 0, 526, [(0, (190, 110, 80)), (1, (90, 40, 26))]))
        ctx.fill()
    sc.light(400, 300, 380, (255, 220, 160), 0.15)
    sc.calm(2.2, 0.3)


def estatesale(sc):
    wallpaper(sc, (96, 110, 84), (222, 206, 150), 0, 400)
    wainscot(sc, 400, 200)
    # portraits and a landscape on the wall
    kc.gilt_frame(sc, 30, 70, 120, 150, "portrait", sc.seed + 1)
    kc.gilt_frame(sc, 650, 60, 130, 160, "portrait", sc.seed + 2)
    kc.gilt_frame(sc, 330, 20, 140, 90, "landscape", sc.seed + 3)
    kc.chandelier(sc, 230, 50, 50, sc.seed)
    kc.chandelier(sc, 570, 50, 50, sc.seed)
    # a fireplace at the left, a grandfather clock at the right
    with sc.draw(shadow=(6, 8, 0.55)) as ctx:
        ctx.rectangle(10, 330, 170, 200)
        ctx.set_source(kd.linear(10, 0, 180, 0, [(0, (200, 190, 170)), (0.5, (236, 228, 210)), (1, (180, 170, 150))]))
        ctx.fill()
        ctx.rectangle(0, 320, 190, 16)
        ctx.set_source_rgba(*st.rgbf((214, 204, 184)), 1)
        ctx.fill()
        ctx.rectangle(45, 390, 100, 140)
        ctx.set_source_rgba(0.08, 0.05, 0.03, 1)
        ctx.fill()
    with sc.draw() as ctx:  # logs and flames in the grate
        for lx, ly in ((60, 512), (80, 518), (100, 510)):
            kd.rounded_rect(ctx, lx, ly, 46, 10, 5)
            ctx.set_source_rgba(*st.rgbf((70, 40, 22)), 1)
            ctx.fill()
        for fx, fh in ((72, 46), (92, 64), (112, 50), (130, 34)):
            ctx.move_to(fx - 12, 512)
            ctx.curve_to(fx - 12, 512 - fh * 0.5, fx - 2, 512 - fh * 0.7, fx, 512 - fh)
            ctx.curve_to(fx + 2, 512 - fh * 0.7, fx + 12, 512 - fh * 0.5, fx + 12, 512)
            ctx.close_path()
            ctx.set_source(kd.linear(0, 512 - fh, 0, 512, [(0, (255, 210, 90), 0.9), (1, (230, 90, 30), 0.95)]))
            ctx.fill()
    sc.light(95, 490, 90, (255, 150, 60), 0.7)
    with sc.draw(shadow=(6, 8, 0.55)) as ctx:
        ctx.rectangle(690, 250, 70, 290)
        ctx.set_source(kd.linear(690, 0, 760, 0, [(0, (60, 30, 18)), (0.5, (120, 64, 36)), (1, (50, 26, 14))]))
        ctx.fill()
        poly(ctx, [(684, 250), (725, 220), (766, 250)])
        ctx.fill()
        kc.clock_face(ctx, 725, 290, 26)
        ctx.rectangle(712, 340, 26, 120)
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.6)
        ctx.fill()
        ctx.arc(725, 440, 11, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("brass_light"), 1)
        ctx.fill()
    floor(sc, 530, (110, 70, 44))
    kc.rug(sc, 210, 470, 560, 130, sc.seed + 4)
    sc.calm(2.2, 0.3, veil=0.2)


def texasauction(sc):
    wall_planks(sc, (140, 52, 36), plank=36)
    sc.img = kd.textured(sc.img, kd.noise(800, 600, 40, sc.seed), 0.15)
    # open barn doors on a prairie sunset, in the middle back
    with sc.draw(shadow=(6, 10, 0.6)) as ctx:
        kc.window_view(ctx, 300, 40, 200, 200, "sunset")
        ctx.rectangle(300, 40, 200, 200)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.set_line_width(10)
        ctx.stroke()
    with sc.draw(shadow=(6, 10, 0.6)) as ctx:
        for x0 in (196, 504):
            ctx.rectangle(x0, 40, 100, 200)
            ctx.set_source_rgba(*st.rgbf((160, 60, 40)), 1)
            ctx.fill()
            ctx.move_to(x0, 40)
            ctx.line_to(x0 + 100, 240)
            ctx.move_to(x0 + 100, 40)
            ctx.line_to(x0, 240)
            ctx.rectangle(x0 + 3, 43, 94, 194)
            ctx.set_source_rgba(0.95, 0.92, 0.85, 1)
            ctx.set_line_width(6)
            ctx.stroke()
    sc.rays(400, 140, 90, 60, 520, 0.12)
    kc.beam(sc, [(0, 0), (800, 0), (800, 28), (0, 28)], sc.seed + 1)
    # straw floor
    with sc.draw() as ctx:
        ctx.rectangle(0, 470, 800, 130)
        ctx.set_source(kd.linear(0, 470, 0, 600, [(0, (170, 130, 70)), (1, (140, 100, 50))]))
        ctx.fill()
    straw = kd.streak_noise(800, 130, 14, 2, sc.seed + 3)
    layer = Image.new("RGBA", (800, 130), (220, 190, 110, 0))
    layer.putalpha(straw.point(lambda v: max(0, v - 150)))
    sc.paste(layer, 0, 470)
    # hay bales, a wagon wheel and lanterns
    for bx, by in ((10, 410), (90, 440), (650, 420), (700, 380)):
        tex = kd.streak_noise(110, 70, 10, 2, sc.seed + bx)
        bale = Image.merge("RGBA", [tex.point(lambda v: 150 + v // 3), tex.point(lambda v: 120 + v // 3),
                                    tex.point(lambda v: 50 + v // 5), Image.new("L", (110, 70), 255)])
        sc.fill(bale, lambda c, bx=bx, by=by: kd.rounded_rect(c, bx, by, 110, 70, 8), shadow=(5, 6, 0.55),
                at=(bx, by))
        with sc.draw() as ctx:
            for k in (0.3, 0.7):
                ctx.move_to(bx + 110 * k, by)
                ctx.line_to(bx + 110 * k, by + 70)
            ctx.set_source_rgba(0.35, 0.2, 0.1, 0.8)
            ctx.set_line_width(2)
            ctx.stroke()
    with sc.draw(shadow=(5, 6, 0.55)) as ctx:
        cx, cy, r = 90, 300, 62
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.set_line_width(10)
        ctx.stroke()
        for i in range(12):
            a = i * math.pi / 6
            ctx.move_to(cx, cy)
            ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.arc(cx, cy, 12, 0, 2 * math.pi)
        ctx.fill()
        # a star on the right wall
        kc_star = [(720 + 40 * math.cos(-math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.4),
                    180 + 40 * math.sin(-math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.4))
                   for i in range(10)]
        poly(ctx, kc_star)
        ctx.set_source(kd.linear(680, 140, 760, 220, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill()
    kc.lantern(sc, 250, 300, 30)
    kc.lantern(sc, 560, 300, 30)
    with sc.draw(shadow=(4, 5, 0.55)) as ctx:
        # a lasso coiled on a peg at the left
        ctx.arc(40, 160, 4, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.fill()
        for k in range(4):
            ctx.save()
            ctx.translate(42 + k * 2, 196 + k)
            ctx.scale(26 - k * 2, 34 - k * 2)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgba(*st.rgbf((196, 160, 100), 0.9 + 0.05 * k), 1)
            ctx.set_line_width(3)
            ctx.stroke()
        # a horseshoe over the door, points up for luck
        ctx.arc(400, 26, 12, math.radians(200), math.radians(340))
        ctx.set_source_rgba(*st.rgbf((120, 120, 126)), 1)
        ctx.set_line_width(6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        # a saddle on the front bale
        bx, by = 145, 440
        ctx.move_to(bx - 46, by + 4)
        ctx.curve_to(bx - 40, by - 20, bx - 10, by - 6, bx, by - 6)
        ctx.curve_to(bx + 12, by - 6, bx + 22, by - 30, bx + 34, by - 26)
        ctx.curve_to(bx + 44, by - 20, bx + 40, by + 4, bx + 40, by + 4)
        ctx.close_path()
        ctx.set_source(kd.linear(0, by - 30, 0, by + 4, [(0, (170, 100, 50)), (1, (100, 54, 24))]))
        ctx.fill()
        ctx.move_to(bx - 4, by)
        ctx.line_to(bx - 4, by + 44)
        ctx.set_source_rgba(*st.rgbf((90, 50, 24)), 1)
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.rectangle(bx - 12, by + 40, 16, 10)
        ctx.set_source_rgba(*st.rgbf("brass"), 1)
        ctx.fill()
        # a hat on the bales at the right
        hx, hy = 730, 380
        ctx.save()
        ctx.translate(hx, hy)
        ctx.scale(40, 9)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*st.rgbf((150, 110, 70)), 1)
        ctx.fill()
        ctx.move_to(hx - 22, hy)
        ctx.curve_to(hx - 24, hy - 30, hx - 8, hy - 34, hx, hy - 26)
        ctx.curve_to(hx + 8, hy - 34, hx + 24, hy - 30, hx + 22, hy)
        ctx.close_path()
        ctx.fill()
        ctx.rectangle(hx - 22, hy - 8, 44, 5)
        ctx.set_source_rgba(*st.rgbf((70, 40, 20)), 1)
        ctx.fill()
    sc.calm(2.4, 0.3, veil=0.3)


def bidhalls(sc):
    with sc.draw() as ctx:
        ctx.rectangle(0, 0, 800, 600)
        ctx.set_source(kd.linear(0, 0, 0, 600, [(0, (196, 176, 140)), (1, (150, 130, 100))]))
        ctx.fill()
    # tall arched windows between marble columns
    for i, x in enumerate((70, 290, 510)):
        with sc.draw(shadow=(4, 8, 0.5)) as ctx:
            ctx.move_to(x + 40, 400)
            ctx.line_to(x + 40, 140)
            ctx.arc(x + 110, 140, 70, math.pi, 2 * math.pi)
            ctx.line_to(x + 180, 400)
            ctx.close_path()
            ctx.save()
            ctx.clip()
            kc.window_view(ctx, x + 40, 60, 140, 340)
            ctx.restore()
            for k in range(1, 4):
                ctx.move_to(x + 40 + 35 * k, 70)
                ctx.line_to(x + 40 + 35 * k, 400)
            for y in range(160, 400, 48):
                ctx.move_to(x + 40, y)
                ctx.line_to(x + 180, y)
            ctx.set_source_rgba(*st.rgbf("ink_soft"), 1)
            ctx.set_line_width(3)
            ctx.stroke()
        kc.curtain(sc, x + 10, 40, 60, 380, "velvet", sc.seed + i, "left")
        kc.curtain(sc, x + 150, 40, 60, 380, "velvet", sc.seed + i + 10, "right")
    for x in (0, 250, 470, 720):
        marble = kd.noise(80, 600, 30, sc.seed + x)
        col = Image.merge("RGBA", [marble.point(lambda v: 210 + v // 8), marble.point(lambda v: 200 + v // 8),
                                   marble.point(lambda v: 184 + v // 8), Image.new("L", (80, 600), 255)])
        sc.fill(col, rect(x + 8, 0, 64, 600), shadow=(0, 10, 0.6, 6), at=(x, 0))
        with sc.draw() as ctx:
            ctx.rectangle(x + 8, 0, 64, 600)
            ctx.set_source(kd.linear(x + 8, 0, x + 72, 0, [(0, "shadow", 0.35), (0.4, "shadow", 0), (1, "shadow", 0.4)]))
            ctx.fill()
            for y in (30, 560):
                ctx.rectangle(x, y, 80, 20)
                ctx.set_source(kd.linear(0, y, 0, y + 20, [(0, (240, 230, 210)), (1, (170, 156, 130))]))
                ctx.fill()
    kc.beam(sc, [(0, 0), (800, 0), (800, 30), (0, 30)], sc.seed + 5, (150, 110, 70))
    floor(sc, 460, (96, 50, 32), plank=20)
    # rows of bidders' chairs at the bottom edge and the rostrum at the right
    with sc.draw(shadow=(5, 6, 0.6)) as ctx:
        for row, y in enumerate((506, 566)):
            for x in range(-20 + row * 30, 820, 62):
                if 250 < x < 560 and row == 0:
                    continue
                ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
                for lx in (x + 4, x + 38):  # legs
                    ctx.rectangle(lx, y, 3, 26)
                ctx.fill()
                ctx.move_to(x + 2, y - 12)  # the back, rounded at the top
                ctx.line_to(x + 2, y - 44)
                ctx.curve_to(x + 2, y - 56, x + 42, y - 56, x + 42, y - 44)
                ctx.line_to(x + 42, y - 12)
                ctx.close_path()
                ctx.set_source_rgba(*st.rgbf("walnut"), 1)
                ctx.fill()
                kd.rounded_rect(ctx, x + 6, y - 46, 32, 32, 8)
                ctx.set_source(kd.linear(0, y - 46, 0, y - 14, [(0, kd.shade(st.rgb("velvet"), 1.2)),
                                                                (1, kd.shade(st.rgb("velvet"), 0.7))]))
                ctx.fill()
                kd.rounded_rect(ctx, x - 2, y - 12, 48, 12, 4)  # the seat
                ctx.set_source(kd.linear(0, y - 12, 0, y, [(0, kd.shade(st.rgb("velvet"), 1.1)),
                                                           (1, "velvet_dark")]))
                ctx.fill()
    with sc.draw(shadow=(6, 8, 0.6)) as ctx:
        poly(ctx, [(690, 350), (790, 350), (780, 470), (700, 470)])
        ctx.set_source(kd.linear(690, 0, 790, 0, [(0, (70, 34, 20)), (0.5, (130, 70, 40)), (1, (60, 30, 16))]))
        ctx.fill()
        ctx.rectangle(684, 340, 112, 14)
        ctx.set_source_rgba(*st.rgbf("brass"), 1)
        ctx.fill()
    kc.chandelier(sc, 400, 60, 70, sc.seed)
    sc.calm(2.4, 0.3, veil=0.4)


def speedauction(sc):
    with sc.draw() as ctx:
        ctx.rectangle(0, 0, 800, 600)
        ctx.set_source(kd.linear(0, 0, 0, 600, [(0, (40, 20, 22)), (1, (70, 30, 30))]))
        ctx.fill()
    kc.curtain(sc, -20, 0, 840, 480, (120, 24, 30), sc.seed, "none")
    with sc.draw() as ctx:  # the backdrop curtain dimmed, so the side curtains stand forward
        ctx.rectangle(0, 0, 800, 600)
        ctx.set_source_rgba(0.05, 0.02, 0.02, 0.45)
        ctx.fill()
    kc.curtain(sc, -10, 0, 170, 560, "velvet", sc.seed + 1, "left")
    kc.curtain(sc, 640, 0, 170, 560, "velvet", sc.seed + 2, "right")
    kc.valance(sc, 26, 40, "velvet", sc.seed + 3, swags=6)
    # the stage floor and its footlights
    stage = kd.planks(800, 120, sc.seed + 4, (150, 100, 60), plank=24)
    sc.fill(stage, rect(0, 480, 800, 120), at=(0, 480))
    with sc.draw() as ctx:
        ctx.rectangle(0, 474, 800, 10)
        ctx.set_source_rgba(*st.rgbf("brass"), 1)
        ctx.fill()
    for x in range(40, 800, 90):
        sc.light(x, 478, 40, (255, 220, 140), 0.6)
    # two spotlights crossing on the stage
    for sx, tx in ((120, 470), (680, 330)):
        surface, ctx = kd.canvas(800, 600)
        poly(ctx, [(sx - 14, 0), (sx + 14, 0), (tx + 170, 560), (tx - 170, 560)])
        ctx.set_source(kd.linear(0, 0, 0, 560, [(0, (255, 244, 210), 0.32), (1, (255, 244, 210), 0.06)]))
        ctx.fill()
        beam = kd.to_pil(surface).filter(ImageFilter.GaussianBlur(10))
        sc.img.alpha_composite(beam)
    # the auctioneer's rostrum and a big clock above the stage
    with sc.draw(shadow=(6, 8, 0.6)) as ctx:
        poly(ctx, [(660, 380), (770, 380), (760, 500), (670, 500)])
        ctx.set_source(kd.linear(660, 0, 770, 0, [(0, (70, 34, 20)), (0.5, (140, 76, 40)), (1, (60, 30, 16))]))
        ctx.fill()
        ctx.rectangle(654, 370, 122, 14)
        ctx.set_source_rgba(*st.rgbf("brass"), 1)
        ctx.fill()
        # gavel
        ctx.save()
        ctx.translate(715, 362)
        ctx.rotate(-0.4)
        ctx.rectangle(-4, -4, 40, 6)
        ctx.set_source_rgba(*st.rgbf("walnut"), 1)
        ctx.fill()
        kd.rounded_rect(ctx, -16, -14, 22, 24, 4)
        ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
        ctx.fill()
        ctx.restore()
        kc.clock_face(ctx, 90, 110, 44, case="brass_dark")
    sc.light(400, 300, 380, (255, 220, 170), 0.12)
    sc.calm(2.0, 0.25, veil=0.2, veil_colour=(30, 10, 10))
    # the bidders in the front row, seen from behind, below the board
    with sc.draw(shadow=(0, 6, 0.6)) as ctx:
        rnd = sc.rnd
        for x in range(-10, 830, 46):
            x += rnd.uniform(-6, 6)
            top = 566 + rnd.uniform(-5, 6)
            ctx.move_to(x - 32, 600)  # shoulders and neck
            ctx.curve_to(x - 32, top + 22, x - 22, top + 16, x - 7, top + 12)
            ctx.line_to(x + 7, top + 12)
            ctx.curve_to(x + 22, top + 16, x + 32, top + 22, x + 32, 600)
            ctx.close_path()
            ctx.save()  # head
            ctx.translate(x, top)
            ctx.scale(12, 14)
            ctx.new_sub_path()
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgba(*st.rgbf((26, 16, 14)), 1)
            ctx.fill()
            ctx.save()  # the stage light on the hair
            ctx.translate(x, top)
            ctx.scale(12, 14)
            ctx.arc(0, 0, 1, math.radians(200), math.radians(340))
            ctx.restore()
            ctx.set_source_rgba(*st.rgbf((200, 120, 80)), 0.5)
            ctx.set_line_width(1.5)
            ctx.stroke()
            ctx.set_source_rgba(*st.rgbf((26, 16, 14)), 1)
            if rnd.random() < 0.25:  # a hat now and then
                ctx.save()
                ctx.translate(x, top - 10)
                ctx.scale(20, 4)
                ctx.arc(0, 0, 1, 0, 2 * math.pi)
                ctx.restore()
                ctx.rectangle(x - 11, top - 26, 22, 16)
                ctx.fill()


LOCATIONS = {"attic": attic, "yardsale": yardsale, "fleamarket": fleamarket, "antiqueshop": antiqueshop,
             "estatesale": estatesale, "texasauction": texasauction, "bidhalls": bidhalls,
             "speedauction": speedauction}


def location(p):
    """A location's background in colour (_color) and its black-and-white form (_bw), made from the colour one."""
    where = p.get("item") or p["name"].rsplit("/", 1)[-1]
    sc = Scene(p["seed"], *p["size"])
    LOCATIONS[where](sc)
    colour = sc.finish()
    return {"_color": colour, "_bw": kd.greyscale(colour, float(p.get("warmth", 0.0)))}


# ---------------------------------------------------------------- screens

def mainmenu(sc):
    """The shop's back room: a toy shelf on the left, a high shelf at the right, a sign for the title."""
    wallpaper(sc, (104, 46, 40), (226, 190, 120), 0, 430)
    wainscot(sc, 430, 170)
    # shelves the menu's toys stand on (their feet at these heights)
    kc.shelf(sc, 20, 292, 250, 12, sc.seed + 1)
    kc.shelf(sc, 20, 380, 250, 12, sc.seed + 2)
    kc.shelf(sc, 300, 286, 170, 12, sc.seed + 3)
    kc.shelf(sc, 600, 140, 190, 12, sc.seed + 4)
    with sc.draw(shadow=(3, 4, 0.5)) as ctx:
        kc.books(ctx, 222, 280, 44, sc.rnd)
        kc.vase(ctx, 40, 368, 24, 40, (60, 110, 150), band="brass_light")
        kc.books(ctx, 200, 368, 60, sc.rnd)
        kc.vase(ctx, 760, 128, 22, 44, (200, 170, 110))
    # brackets under the shelves
    with sc.draw(shadow=(2, 3, 0.5)) as ctx:
        for x, y in ((40, 292), (240, 292), (40, 380), (240, 380), (320, 286), (440, 286), (620, 140), (760, 140)):
            poly(ctx, [(x, y), (x + 12, y), (x + 2, y + 22), (x, y + 22)])
        ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
        ctx.fill()
    kc.gilt_frame(sc, 560, 190, 190, 130, "landscape", sc.seed + 5)
    kc.chandelier(sc, 400, 40, 46, sc.seed)
    floor(sc, 560, (110, 70, 44))
    sc.light(300, 300, 420, (255, 220, 160), 0.16)


# The map's day points, in order: the road of the adventure passes through them.
DAY_POINTS = [(129, 459), (102, 448), (76, 428), (57, 403), (48, 374), (47, 343), (62, 316), (147, 292), (174, 284),
              (194, 268), (206, 242), (211, 214), (222, 190), (250, 183), (348, 157), (361, 133), (380, 110),
              (407, 94), (439, 96), (467, 107), (488, 126), (532, 177), (521, 202), (522, 229), (541, 253),
              (571, 263), (602, 268), (633, 271), (701, 275), (712, 301), (699, 328), (674, 347), (641, 358),
              (608, 367), (577, 375), (505, 397), (475, 405), (445, 416), (414, 431), (378, 428), (347, 412),
              (326, 391), (345, 346), (374, 354), (404, 358), (432, 349), (454, 331), (466, 306), (458, 281),
              (441, 258)]


def _spline(ctx, pts):
    """A smooth curve through the points (Catmull-Rom as cubic pieces)."""
    ctx.move_to(*pts[0])
    for i in range(len(pts) - 1):
        p0 = pts[max(0, i - 1)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(len(pts) - 1, i + 2)]
        ctx.curve_to(p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0,
                     p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0, p2[0], p2[1])


def _near_road(x, y, d):
    return any((x - px) ** 2 + (y - py) ** 2 < d * d for px, py in DAY_POINTS)


def worldmap(sc):
    """An old map of the county in ink on parchment: the road through the fifty days, river, woods, hills."""
    sc.img = kd.paper(sc.w, sc.h, sc.seed, "paper", edge_dark=0.45)
    rnd = sc.rnd
    ink = st.rgbf("ink_soft")
    with sc.draw() as ctx:
        # the river, with a bank line either side
        river = [(-20, 150), (120, 120), (260, 250), (300, 330), (250, 470), (330, 560), (520, 520), (640, 470),
                 (820, 520)]
        for width, col, a in ((26, (150, 170, 168), 0.55), (16, (176, 196, 192), 0.6)):
            _spline(ctx, river)
            ctx.set_source_rgba(*st.rgbf(col), a)
            ctx.set_line_width(width)
            ctx.stroke()
        for off in (-13, 13):
            _spline(ctx, [(x, y + off) for x, y in river])
            ctx.set_source_rgba(*ink, 0.45)
            ctx.set_line_width(0.9)
            ctx.stroke()
        # fields: patches of parallel furrows
        for _ in range(9):
            x, y = rnd.uniform(60, 740), rnd.uniform(60, 540)
            if _near_road(x, y, 50):
                continue
            a = rnd.uniform(0, math.pi)
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(a)
            for k in range(-4, 5):
                ctx.move_to(-34, k * 6)
                ctx.line_to(34, k * 6)
            ctx.restore()
            ctx.set_source_rgba(*st.rgbf((120, 110, 60)), 0.4)
            ctx.set_line_width(1)
            ctx.stroke()
        # hills: hatched humps
        for _ in range(12):
            x, y = rnd.uniform(40, 760), rnd.uniform(40, 560)
            if _near_road(x, y, 40):
                continue
            r = rnd.uniform(16, 30)
            ctx.arc(x, y, r, math.pi * 1.05, math.pi * 1.95)
            ctx.set_source_rgba(*ink, 0.6)
            ctx.set_line_width(1.3)
            ctx.stroke()
            for k in range(4):
                hx = x + r * (0.1 + 0.2 * k)
                ctx.move_to(hx, y - r * 0.75 + k * r * 0.18)
                ctx.line_to(hx + 5, y - r * 0.5 + k * r * 0.2)
            ctx.set_line_width(0.8)
            ctx.stroke()
        # woods: little trees, kept off the road
        for _ in range(170):
            x, y = rnd.uniform(30, 770), rnd.uniform(30, 570)
            if _near_road(x, y, 26) or (680 < x < 770 and 40 < y < 140):
                continue
            r = rnd.uniform(4, 7)
            ctx.move_to(x, y + r)
            ctx.line_to(x, y + r + 4)
            ctx.set_source_rgba(*ink, 0.7)
            ctx.set_line_width(1)
            ctx.stroke()
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf((110, 130, 70)), 0.55)
            ctx.fill_preserve()
            ctx.set_source_rgba(*ink, 0.7)
            ctx.set_line_width(0.9)
            ctx.stroke()
    # the road of the adventure, through every day point
    with sc.draw(shadow=(1, 1.5, 0.3)) as ctx:
        _spline(ctx, DAY_POINTS)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(*st.rgbf("ink_soft"), 0.85)
        ctx.set_line_width(9)
        ctx.stroke()
        _spline(ctx, DAY_POINTS)
        ctx.set_source_rgba(*st.rgbf((226, 206, 160)), 1)
        ctx.set_line_width(6)
        ctx.stroke()
        _spline(ctx, DAY_POINTS)
        ctx.set_source_rgba(*st.rgbf("ink_soft"), 0.5)
        ctx.set_line_width(1)
        ctx.set_dash([4, 5])
        ctx.stroke()
        ctx.set_dash([])
    with sc.draw() as ctx:
        # compass rose
        cx, cy, r = 725, 90, 46
        for i in range(8):
            a = i * math.pi / 4 - math.pi / 2
            k = 1.0 if i % 2 == 0 else 0.55
            for side, shade_a in ((-1, 0.85), (1, 0.35)):
                poly(ctx, [(cx, cy), (cx + r * k * 0.22 * math.cos(a + side * math.pi / 2),
                                      cy + r * k * 0.22 * math.sin(a + side * math.pi / 2)),
                           (cx + r * k * math.cos(a), cy + r * k * math.sin(a))])
                ctx.set_source_rgba(*st.rgbf("ink"), shade_a)
                ctx.fill()
        for rr in (r * 0.62, r * 0.7):
            ctx.arc(cx, cy, rr, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf("ink"), 0.55)
            ctx.set_line_width(1)
            ctx.stroke()
        # a double rule around the map, with corner squares
        ctx.rectangle(14, 14, 772, 572)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.rectangle(22, 22, 756, 556)
        ctx.set_line_width(1)
        ctx.stroke()
        for x, y in ((10, 10), (778, 10), (10, 578), (778, 578)):
            ctx.rectangle(x, y, 12, 12)
            ctx.set_source_rgba(*st.rgbf("ink"), 0.7)
            ctx.fill()


def gallery(sc):
    """The treasure gallery: velvet walls between brass rails, little picture lights and a polished floor strip."""
    with sc.draw() as ctx:
        ctx.rectangle(0, 0, 800, 600)
        ctx.set_source(kd.linear(0, 0, 0, 600, [(0, "velvet_dark"), (0.5, "velvet"), (1, "velvet_dark")]))
        ctx.fill()
    sc.img = kd.textured(sc.img, kd.streak_noise(800, 600, 4, 80, sc.seed), 0.08)
    # panels of the wall, edged in gilt
    with sc.draw() as ctx:
        for x in (30, 290, 550):
            ctx.rectangle(x, 70, 220, 440)
            ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.7)
            ctx.set_line_width(2)
            ctx.stroke()
            ctx.rectangle(x + 6, 76, 208, 428)
            ctx.set_source_rgba(*st.rgbf("velvet_dark"), 0.5)
            ctx.set_line_width(1)
            ctx.stroke()
    for x in (140, 400, 660):  # picture lights over each panel
        with sc.draw(shadow=(2, 3, 0.5)) as ctx:
            kd.rounded_rect(ctx, x - 30, 56, 60, 8, 4)
            ctx.set_source(kd.linear(0, 56, 0, 64, [(0, "brass_light"), (1, "brass_dark")]))
            ctx.fill()
        sc.light(x, 120, 200, (255, 220, 170), 0.28)
    floor(sc, 560, (110, 60, 36), plank=22)
    for y in (40, 550):
        with sc.draw(shadow=(4, 5, 0.55)) as ctx:
            ctx.rectangle(0, y, 800, 10)
            ctx.set_source(kd.linear(0, y, 0, y + 10, [(0, "brass_light"), (1, "brass_dark")]))
            ctx.fill()
    sc.img = kd.vignette(sc.img, 0.5, sc.seed)


def certificate(sc):
    """An appraisal certificate: parchment with an engraved border, a ribbon and a wax seal."""
    sc.img = kd.paper(sc.w, sc.h, sc.seed, "paper", edge_dark=0.3)
    with sc.draw() as ctx:
        for inset, width in ((24, 4), (34, 1.5), (44, 1)):
            ctx.rectangle(inset, inset, sc.w - 2 * inset, sc.h - 2 * inset)
            ctx.set_source_rgba(*st.rgbf("brass_dark"), 0.85)
            ctx.set_line_width(width)
            ctx.stroke()
        # a guilloche band inside the border
        ctx.set_source_rgba(*st.rgbf("teal"), 0.35)
        ctx.set_line_width(0.8)
        for k in range(3):
            for side in (0, 1):
                y0 = 56 if side == 0 else sc.h - 56
                ctx.move_to(56, y0)
                for x in range(56, sc.w - 55, 4):
                    ctx.line_to(x, y0 + 6 * math.sin(x / 9.0 + k * 2.1))
                ctx.stroke()
        for cx, cy in ((40, 40), (sc.w - 40, 40), (40, sc.h - 40), (sc.w - 40, sc.h - 40)):
            ctx.arc(cx, cy, 10, 0, 2 * math.pi)
            ctx.set_source_rgba(*st.rgbf("brass"), 0.9)
            ctx.fill()
    # ribbon and seal at the bottom right
    with sc.draw(shadow=(3, 4, 0.5)) as ctx:
        sx, sy = sc.w - 130, sc.h - 130
        for dx in (-22, 22):
            poly(ctx, [(sx + dx - 12, sy), (sx + dx + 12, sy), (sx + dx * 1.6 + 12, sy + 80),
                       (sx + dx * 1.6, sy + 66), (sx + dx * 1.6 - 12, sy + 80)])
            ctx.set_source_rgba(*st.rgbf("velvet"), 1)
            ctx.fill()
        for i in range(24):
            a = i * math.pi / 12
            r = 46 if i % 2 == 0 else 40
            (ctx.move_to if i == 0 else ctx.line_to)(sx + r * math.cos(a), sy + r * math.sin(a))
        ctx.close_path()
        ctx.set_source(kd.radial(sx, sy, 4, 46, [(0, (200, 60, 50)), (1, (110, 20, 20))], sx - 12, sy - 12))
        ctx.fill()
        ctx.arc(sx, sy, 28, 0, 2 * math.pi)
        ctx.set_source_rgba(0.4, 0.05, 0.05, 0.6)
        ctx.set_line_width(2)
        ctx.stroke()


def endgame(sc):
    """The end of the adventure: the grand hall in golden light, sunbeams through its windows and falling gold."""
    bidhalls(sc)
    for x in (180, 400, 620):
        sc.rays(x, 120, 100, 26, 520, 0.16)
    sc.light(400, 250, 500, (255, 214, 120), 0.35)
    with sc.draw() as ctx:
        rnd = sc.rnd
        for _ in range(90):
            x, y = rnd.uniform(0, 800), rnd.uniform(0, 600)
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(rnd.uniform(0, math.pi))
            ctx.rectangle(-3, -1.5, 6, 3)
            ctx.restore()
            ctx.set_source_rgba(*st.rgbf(rnd.choice(["brass_light", "gold_glow", "paper_light"])), rnd.uniform(0.5, 0.9))
            ctx.fill()


def screenshot(sc):
    """The ground under layout previews: green baize in a wooden frame."""
    baize = Image.new("RGBA", (sc.w, sc.h), st.rgb("green_baize") + (255,))
    baize = kd.textured(baize, kd.noise(sc.w, sc.h, 2, sc.seed, octaves=1), 0.2)
    sc.img = kd.vignette(baize, 0.5, sc.seed)


def hiscore(sc):
    """The record room: green damask above a walnut wainscot, a clock and shelves of ledgers in the top corners."""
    wallpaper(sc, (40, 70, 58), (104, 134, 98), 0, 470, seed=7)
    wainscot(sc, 470, 130, seed=9)
    floor(sc, 572, (96, 58, 36), plank=20)
    kc.shelf(sc, 16, 70, 170, 12, sc.seed + 1)
    kc.shelf(sc, 614, 70, 170, 12, sc.seed + 2)
    with sc.draw(shadow=(3, 4, 0.5)) as ctx:
        kc.books(ctx, 24, 70, 120, sc.rnd)
        kc.vase(ctx, 160, 58, 18, 30, (60, 110, 150), band="brass_light")
        kc.books(ctx, 650, 70, 126, sc.rnd)
        kc.clock_face(ctx, 634, 40, 18)
    # a brass rail under the ceiling and one along the wainscot
    for y in (2, 466):
        with sc.draw(shadow=(3, 4, 0.5)) as ctx:
            ctx.rectangle(0, y, 800, 6)
            ctx.set_source(kd.linear(0, y, 0, y + 6, [(0, "brass_light"), (1, "brass_dark")]))
            ctx.fill()
    sc.light(120, 40, 240, (255, 220, 160), 0.22)
    sc.light(680, 40, 240, (255, 220, 160), 0.22)
    sc.light(400, 320, 460, (255, 226, 170), 0.12)


# The layout editor's mat, and the cells a player may anchor tiles at on its
# lowest layer (columns 9 to 34, rows 2 to 13 of the board grid, 20.5 by 28.5
# pixels from the board's corner at 12, 72).
EDITOR_MAT = (186, 90, 798, 518)


def editor(sc):
    """The pattern workbench: an oak bench top, a green baize mat with the placement guides, a walnut tool rail at left."""
    sc.paste(kd.planks(sc.w, sc.h, sc.seed, "oak", plank=60), 0, 0)
    sc.light(480, 300, 520, (255, 226, 170), 0.14)
    # the tool rail: a walnut board with a brass edge, screwed to the bench
    rail = kd.wood(182, sc.h, sc.seed + 1, "walnut", vertical=True)
    sc.paste(rail, 0, 0, shadow=(0, 6, 0.6))
    with sc.draw() as ctx:
        ctx.rectangle(178, 0, 4, sc.h)
        ctx.set_source(kd.linear(178, 0, 182, 0, [(0, "brass_light"), (1, "brass_dark")]))
        ctx.fill()
        for y in (24, sc.h - 24):
            for x in (14, 166):
                ctx.arc(x, y, 4, 0, 2 * math.pi)
                ctx.set_source(kd.radial(x, y, 0, 4, [(0, "brass_light"), (1, "brass_dark")], x - 1, y - 1))
                ctx.fill()
    # the mat
    x0, y0, x1, y1 = EDITOR_MAT
    baize = Image.new("RGBA", (x1 - x0, y1 - y0), st.rgb("green_baize") + (255,))
    baize = kd.textured(baize, kd.noise(x1 - x0, y1 - y0, 2, sc.seed + 2, octaves=1), 0.2)
    baize = kd.vignette(baize, 0.35, sc.seed)
    sc.fill(baize, lambda ctx: kd.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 12), shadow=(4, 6, 0.55), at=(x0, y0))
    with sc.draw() as ctx:
        kd.rounded_rect(ctx, x0 + 1.5, y0 + 1.5, x1 - x0 - 3, y1 - y0 - 3, 11)
        ctx.set_source(kd.linear(0, y0, 0, y1, [(0, "brass_light"), (0.5, "brass"), (1, "brass_dark")]))
        ctx.set_line_width(3)
        ctx.stroke()
        # a faint dot at every cell a tile may be anchored at, and the area's corners
        ctx.set_source_rgba(*st.rgbf("paper_light"), 0.34)
        for c in range(9, 35):
            for r in range(2, 14):
                ctx.arc(12 + 41 * c / 2.0, 72 + 57 * r / 2.0, 1.5, 0, 2 * math.pi)
                ctx.fill()
        ax0, ay0 = 12 + 41 * 9 / 2.0, 72 + 57 * 2 / 2.0
        ax1, ay1 = 12 + 41 * 36 / 2.0, 72 + 57 * 15 / 2.0
        ctx.set_source_rgba(*st.rgbf("paper_light"), 0.4)
        ctx.set_line_width(2)
        for (cx, cy, sx, sy) in ((ax0, ay0, 1, 1), (ax1, ay0, -1, 1), (ax0, ay1, 1, -1), (ax1, ay1, -1, -1)):
            ctx.move_to(cx, cy + sy * 16)
            ctx.line_to(cx, cy)
            ctx.line_to(cx + sx * 16, cy)
            ctx.stroke()


SCREENS = {"mainmenu": mainmenu, "map": worldmap, "gallery": gallery, "certificate": certificate,
           "endgame": endgame, "screenshot": screenshot, "hiscore": hiscore, "editor": editor,
           "credits": kitstage.credits}


def scene(p):
    sc = Scene(p["seed"], *p["size"])
    SCREENS[p["kind"]](sc)
    return {"": sc.finish(float(p.get("vignette", 0.4)))}
