# The game's one look: palette, radii, shadow, stroke and font faces, read by every generator.
#
# Colours are (r, g, b) in 0-255. A change here changes every picture that
# uses the name, so prefer a new name to bending an old one for one screen.

PALETTE = {
    # paper and parchment
    "paper": (244, 232, 204),
    "paper_light": (252, 246, 228),
    "paper_dark": (214, 192, 150),
    "paper_edge": (168, 132, 84),
    # wood, from light oak to walnut
    "oak": (176, 122, 70),
    "oak_light": (206, 156, 98),
    "walnut": (104, 62, 34),
    "walnut_dark": (62, 36, 20),
    "mahogany": (112, 44, 30),
    # brass and gold
    "brass": (196, 152, 68),
    "brass_light": (244, 214, 132),
    "brass_dark": (120, 84, 30),
    "gold_glow": (255, 214, 96),
    # ink
    "ink": (46, 30, 20),
    "ink_soft": (92, 68, 48),
    # accents
    "velvet": (124, 28, 36),
    "velvet_dark": (72, 14, 22),
    "green_baize": (52, 86, 60),
    "teal": (44, 96, 98),
    "sky": (168, 196, 214),
    "grass": (112, 146, 70),
    # states
    "disabled": (150, 140, 124),
    "shadow": (24, 14, 6),
    # the key colour the engine makes transparent in cursor images
    "cursor_key": (255, 0, 255),
}

# Plate looks for buttons: (face top, face bottom, rim, label ground ink).
PLATES = {
    "brass": ("brass_light", "brass", "brass_dark"),
    "wood": ("oak_light", "walnut", "walnut_dark"),
    "velvet": ((176, 60, 62), "velvet", "velvet_dark"),
    "paper": ("paper_light", "paper_dark", "paper_edge"),
    "green": ((96, 140, 100), "green_baize", (30, 52, 36)),
}

RADIUS = {"button": 9, "panel": 16, "plaque": 7, "small": 4}
STROKE = {"rim": 2.0, "hairline": 1.0, "frame": 10.0}
# Drop shadow of raised things: offset down, blur radius, opacity.
SHADOW = {"dy": 3, "blur": 3.0, "alpha": 0.45}
# How much brighter a button is under the pointer, and darker while pressed.
STATE_LIGHT = {"over": 1.12, "down": 0.86}
GLOW = {"colour": "gold_glow", "width": 6, "alpha": 0.85}
# The grade over every full-screen scene: how far toward sepia, and how much
# the darkest tones are lifted, as in an old print.
GRADE = {"warmth": 0.18, "fade": 0.35}

# Tile bodies by kind: (top face, edge, rim); and the rings of a selected tile
# and of a hinted one.
TILE_BODIES = {
    "ordinary": ((250, 245, 228), (196, 182, 150), (225, 214, 188)),
    "antique": ((244, 214, 150), (166, 112, 52), (214, 170, 96)),
    "jarvo": ((206, 236, 214), (86, 146, 108), (150, 200, 166)),
}
TILE_GLOW = {"on": (255, 214, 64), "hint": (80, 170, 255)}

# Font faces: the engine's vector fonts (converted by tools/fonts.cmake) and
# the files the generators draw with when a picture needs letters of its own.
FONTS = {
    "body": "fonts/default.mvec",
    "title": "fonts/title.mvec",
    "floating": "fonts/rosewood_fill.mvec",
}
FONT_FILES = {
    "sans_bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "serif_bold": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "display": "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
}

# The game's eight locations, in adventure order.
LOCATIONS = ["attic", "yardsale", "fleamarket", "antiqueshop", "estatesale", "texasauction", "bidhalls",
             "speedauction"]


def rgb(name_or_tuple):
    """A palette name or an (r, g, b) tuple as (r, g, b)."""
    if isinstance(name_or_tuple, str):
        return PALETTE[name_or_tuple]
    return tuple(name_or_tuple)


def rgbf(name_or_tuple, k=1.0):
    """As cairo wants it: 0-1 floats, optionally brightened (k > 1) or darkened."""
    return tuple(max(0.0, min(1.0, c * k / 255.0)) for c in rgb(name_or_tuple))
