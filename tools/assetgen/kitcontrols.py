# Interface pieces of the kit for settings screens: a slider's three-piece rail and a velvet ribbon with gold stitching.
import kitdraw as kd
import style as st


def rail(p):
    """A slider's rail: _top, _mid and _bot, authored upright as the engine's slider wants them.

    The size is the rail's thickness by its whole length; cap= the length of each rounded end. The engine
    stretches _mid along the rail, so it is the same all along; a horizontal slider lays the pieces on
    their side (the picture's left edge becomes the rail's top edge), which keeps the light from above.
    Keep every piece's sides powers of two: a texture padded to one blends its edge with the padding,
    which shows as a light seam where the stretched middle meets an end.
    """
    w, h = p["size"]
    cap = int(p.get("cap", w))
    if 2 * cap >= h:
        raise SystemExit("rail %s: cap=%d leaves no middle in %d" % (p["name"], cap, h))
    for side in (w, cap, h - 2 * cap):
        if side & (side - 1):
            raise SystemExit("rail %s: %d is not a power of two (see above)" % (p["name"], side))
    s, ctx = kd.canvas(w, h)
    r = (w - 2) / 2.0
    # the groove: dark where the light cannot reach (the left, later the top), paler toward the far lip
    kd.rounded_rect(ctx, 1, 2, w - 2, h - 4, r)
    ctx.set_source(kd.linear(1, 0, w - 1, 0, [(0, "walnut_dark"), (0.55, "walnut"), (1, "oak")]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*st.rgbf("brass_dark"), 1)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # a lit lip along the far edge and a shadow line along the near one
    for x, colour, alpha in ((w - 2.2, "brass_light", 0.75), (2.6, "shadow", 0.55)):
        ctx.move_to(x, 1 + r)
        ctx.line_to(x, h - 1 - r)
        ctx.set_source_rgba(*st.rgbf(colour), alpha)
        ctx.set_line_width(1.0)
        ctx.stroke()
    img = kd.to_pil(s)
    return {
        "_top": img.crop((0, 0, w, cap)),
        "_mid": img.crop((0, cap, w, h - cap)),
        "_bot": img.crop((0, h - cap, w, h)),
    }


def ribbon(p):
    """A velvet ribbon hanging down with a swallow-tail end, gold stitching along both edges."""
    w, h = p["size"]
    notch = min(w * 0.45, h * 0.2)
    m = 3
    s, ctx = kd.canvas(w, h)

    def outline(inset):
        ctx.move_to(m + inset, m)
        ctx.line_to(w - m - inset, m)
        ctx.line_to(w - m - inset, h - m - inset * 0.5)
        ctx.line_to(w / 2.0, h - m - notch + inset)
        ctx.line_to(m + inset, h - m - inset * 0.5)
        ctx.close_path()

    outline(0)
    ctx.set_source(kd.linear(m, 0, w - m, 0, [(0, "velvet_dark"), (0.35, (176, 60, 62)), (0.7, "velvet"),
                                              (1, "velvet_dark")]))
    ctx.fill()
    img = kd.to_pil(s)
    img = kd.textured(img, kd.streak_noise(w, h, max(20, h / 3), 1.0, p["seed"]), 0.1)
    s, ctx = kd.canvas(w, h)
    outline(5)
    ctx.set_dash([5.0, 3.0])
    ctx.set_source_rgba(*st.rgbf("gold_glow"), 0.85)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # the fold where it hangs over the frame's top edge
    ctx.set_dash([])
    ctx.rectangle(m, m, w - 2 * m, 10)
    ctx.set_source(kd.linear(0, m, 0, m + 10, [(0, "shadow", 0.55), (1, "shadow", 0.0)]))
    ctx.fill()
    img.alpha_composite(kd.to_pil(s))
    return {"": kd.with_shadow(img, dy=3, blur=2.5, opacity=0.45)}

