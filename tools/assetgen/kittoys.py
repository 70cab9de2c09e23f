# The main menu's toys as animation frames: a ringing telephone, a rocking horse, a toy train and a tin truck.
#
# Each toy stands on a shelf: its registration point is the middle of its foot,
# so the sprite's position is where it stands.
import math

import cairo

import kitdraw as kd
import style as st


def _wheel(ctx, x, y, r, turn, rim="ink", hub="brass"):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*st.rgbf(rim), 1)
    ctx.fill()
    ctx.arc(x, y, r * 0.68, 0, 2 * math.pi)
    ctx.set_source_rgba(*st.rgbf(hub), 1)
    ctx.fill()
    ctx.set_source_rgba(*st.rgbf(rim), 1)
    ctx.set_line_width(max(1.0, r * 0.18))
    for k in range(3):
        a = turn + k * math.pi / 3
        ctx.move_to(x - r * 0.6 * math.cos(a), y - r * 0.6 * math.sin(a))
        ctx.line_to(x + r * 0.6 * math.cos(a), y + r * 0.6 * math.sin(a))
    ctx.stroke()


def _body(ctx, x, y, w, h, colour, r=3):
    kd.rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(kd.linear(0, y, 0, y + h, [(0, kd.shade(colour, 1.35)), (0.5, colour), (1, kd.shade(colour, 0.6))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf(kd.shade(colour, 0.45)), 1)
    ctx.set_line_width(1)
    ctx.stroke()


def phone(ctx, w, h, t):
    """A candlestick telephone; t in [0, 1) shakes it while it rings (t < 0 is at rest)."""
    ringing = t >= 0
    ctx.translate(w / 2.0, h - 2)
    if ringing:
        ctx.rotate(math.radians(5 * math.sin(t * 2 * math.pi * 2)))
        ctx.translate(0, -2 * abs(math.sin(t * 2 * math.pi * 2)))
    ink, brass = (30, 26, 24), st.rgb("brass")
    ctx.save()  # the foot
    ctx.scale(1, 0.35)
    ctx.arc(0, -8, 16, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(kd.linear(-16, 0, 16, 0, [(0, ink), (0.4, (90, 80, 70)), (1, ink)]))
    ctx.fill()
    ctx.rectangle(-3.5, -46, 7, 42)  # the stem
    ctx.fill()
    ctx.save()  # the mouthpiece
    ctx.translate(0, -50)
    ctx.scale(1, 0.6)
    ctx.arc(0, 0, 8, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(kd.linear(-8, 0, 8, 0, [(0, brass), (0.5, st.rgb("brass_light")), (1, st.rgb("brass_dark"))]))
    ctx.fill()
    # the earpiece on its hook
    ctx.move_to(4, -36)
    ctx.line_to(12, -36)
    ctx.set_source_rgba(*st.rgbf(brass), 1)
    ctx.set_line_width(2)
    ctx.stroke()
    kd.rounded_rect(ctx, 10, -44, 7, 22, 3)
    ctx.set_source(kd.linear(10, 0, 17, 0, [(0, ink), (0.5, (90, 80, 70)), (1, ink)]))
    ctx.fill()
    if ringing:  # ring marks
        ctx.set_source_rgba(*st.rgbf("brass_light"), 0.9)
        ctx.set_line_width(1.6)
        for side in (-1, 1):
            for k in (0, 1):
                r = 14 + 6 * k
                ctx.arc(0, -50, r, math.radians(-90 + side * 40 - 20), math.radians(-90 + side * 40 + 20))
                ctx.new_sub_path()
        ctx.stroke()


def horse(ctx, w, h, t):
    """A dapple-grey rocking horse on red rockers; t in [0, 1) is one rock (t < 0 is at rest)."""
    a = math.radians(7 * math.sin(t * 2 * math.pi)) if t >= 0 else 0.0
    ctx.translate(w / 2.0, h - 2)
    # rocking about the rockers' curve: turn about a point below the foot
    R = 90.0
    ctx.translate(R * math.sin(a), R * (1 - math.cos(a)))
    ctx.rotate(a)
    # rockers
    ctx.arc(0, -R, R, math.radians(90 - 34), math.radians(90 + 34))
    ctx.set_source_rgba(*st.rgbf("velvet"), 1)
    ctx.set_line_width(5)
    ctx.stroke()
    grey, dark = (214, 206, 194), (120, 110, 100)
    ctx.set_source_rgba(*st.rgbf("walnut_dark"), 1)
    ctx.set_line_width(3)
    for x0, x1 in ((-30, -24), (-18, -20), (20, 18), (30, 26)):  # legs
        ctx.move_to(x0 * 0.9, -6)
        ctx.line_to(x1, -34)
    ctx.stroke()
    ctx.save()  # body
    ctx.translate(0, -40)
    ctx.scale(30, 11)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(kd.linear(0, -52, 0, -28, [(0, (250, 246, 236)), (1, grey)]))
    ctx.fill()
    # neck and head
    ctx.move_to(18, -46)
    ctx.curve_to(24, -62, 30, -68, 34, -72)
    ctx.curve_to(40, -72, 46, -66, 48, -60)
    ctx.line_to(44, -56)
    ctx.curve_to(38, -58, 34, -56, 32, -50)
    ctx.curve_to(30, -44, 28, -40, 22, -36)
    ctx.close_path()
    ctx.fill()
    ctx.set_source_rgba(*st.rgbf(dark), 1)  # mane and tail
    ctx.set_line_width(4)
    ctx.move_to(20, -50)
    ctx.curve_to(24, -62, 28, -70, 34, -74)
    ctx.move_to(-28, -44)
    ctx.curve_to(-40, -44, -44, -34, -42, -24)
    ctx.stroke()
    ctx.arc(38, -66, 1.6, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()
    for dx, dy in ((-12, -42), (4, -38), (-2, -46), (12, -44)):  # dapples
        ctx.arc(dx, dy, 2.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*st.rgbf(grey, 0.85), 1)
        ctx.fill()
    ctx.rectangle(-6, -52, 14, 10)  # saddle
    ctx.set_source_rgba(*st.rgbf("velvet"), 1)
    ctx.fill()


def train(ctx, w, h, t):
    """A toy steam engine: wheels turn and a puff of smoke rises; t in [0, 1) (t < 0 is at rest)."""
    turn = (t if t >= 0 else 0) * 2 * math.pi
    ctx.translate(4, h - 2)
    green, red = (40, 90, 60), st.rgb("velvet")
    _body(ctx, 8, -30, 58, 20, green, 4)            # boiler
    _body(ctx, 62, -44, 30, 34, red, 2)             # cab
    ctx.rectangle(66, -40, 10, 10)
    ctx.set_source_rgba(*st.rgbf("paper_light"), 1)
    ctx.fill()
    _body(ctx, 58, -48, 38, 5, st.rgb("ink"), 1)    # roof
    _body(ctx, 16, -44, 9, 15, st.rgb("ink"), 1)    # funnel
    _body(ctx, 13, -47, 15, 4, st.rgb("brass"), 1)
    _body(ctx, 38, -36, 9, 7, st.rgb("brass"), 3)   # dome
    ctx.move_to(0, -12)                              # cow catcher
    ctx.line_to(10, -26)
    ctx.line_to(10, -10)
    ctx.close_path()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.fill()
    for x, r in ((20, 7), (40, 7), (74, 9)):
        _wheel(ctx, x, -9, r, turn, hub="velvet")
    ctx.move_to(18, -9)  # coupling rod, moving with the wheels
    ctx.line_to(42, -9)
    ctx.set_source_rgba(*st.rgbf("paper_light"), 1)
    ctx.set_line_width(2)
    ctx.stroke()
    if t >= 0:
        for k in range(3):
            s = (t + k / 3.0) % 1.0
            ctx.arc(20 + 10 * s, -50 - 28 * s, 4 + 7 * s, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.7 * (1 - s))
            ctx.fill()


def truck(ctx, w, h, t):
    """A tin delivery truck: wheels turn and the body bounces; t in [0, 1) (t < 0 is at rest)."""
    turn = (t if t >= 0 else 0) * 2 * math.pi * 2
    bounce = -1.5 * abs(math.sin(turn)) if t >= 0 else 0
    ctx.translate(4, h - 2)
    blue, cream = (50, 90, 140), st.rgb("paper_light")
    ctx.save()
    ctx.translate(0, bounce)
    _body(ctx, 2, -40, 56, 28, cream, 3)            # box
    ctx.rectangle(8, -34, 44, 12)
    ctx.set_source_rgba(*st.rgbf("velvet"), 1)
    ctx.fill()
    ctx.move_to(58, -12)                             # cab
    ctx.line_to(58, -34)
    ctx.line_to(72, -34)
    ctx.line_to(82, -20)
    ctx.line_to(86, -20)
    ctx.line_to(86, -12)
    ctx.close_path()
    ctx.set_source(kd.linear(0, -34, 0, -12, [(0, kd.shade(blue, 1.4)), (1, kd.shade(blue, 0.7))]))
    ctx.fill()
    ctx.move_to(62, -30)
    ctx.line_to(70, -30)
    ctx.line_to(76, -21)
    ctx.line_to(62, -21)
    ctx.close_path()
    ctx.set_source_rgba(*st.rgbf((200, 226, 236)), 1)
    ctx.fill()
    ctx.rectangle(0, -14, 88, 4)
    ctx.set_source_rgba(*st.rgbf("ink"), 1)
    ctx.fill()
    ctx.restore()
    for x in (18, 70):
        _wheel(ctx, x, -8, 8, turn)


TOYS = {"phone": (phone, 10, 50, "loop(2, {%s})\n  frames{%d}"),
        "horse": (horse, 16, 55, "loop(2, {%s})\n  frames{%d}"),
        "train": (train, 12, 70, "loop(3, {%s})\n  frames{%d}"),
        "truck": (truck, 10, 60, "loop(3, {%s})\n  frames{%d}")}


def toy_frames(kind, w, h):
    """The toy's moving frames, then its resting frame last; and its script."""
    draw, n, delay, body = TOYS[kind]
    frames = []
    for i in list(range(n)) + [-1]:
        surface, ctx = kd.canvas(w, h)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        draw(ctx, w, h, i / float(n) if i >= 0 else -1.0)
        frames.append(kd.with_shadow(kd.to_pil(surface), dy=2, blur=1.5, opacity=0.45))
    moving = ",".join(str(i + 1) for i in range(n))
    script = "function DoAnim()\n  delay(%d)\n  %s\nend" % (delay, body % (moving, n + 1))
    return frames, script
