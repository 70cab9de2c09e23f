# Shared by the asset generators: the face table, the board geometry and small file helpers.
import os
import warnings

import style

HERE = os.path.dirname(os.path.abspath(__file__))
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_STRIKE = 109  # the colour font is bitmap-only; other sizes do not render
TEXT_FONT = style.FONT_FILES["sans_bold"]
SERIF_FONT = style.FONT_FILES["serif_bold"]

# Board geometry the game uses: grid, tile window, layer offsets, screen.
LAYERS, COLUMNS, ROWS = 7, 38, 16
TILE_W, TILE_H = 47, 64
SCREEN_W, SCREEN_H = 800, 600


def tile_xy(layer, column, row):
    """Top-left corner of a board tile on screen."""
    return 20 * column + (13 * layer) // 2 + 12, 28 * row - (15 * layer) // 2 + 72


class Face:
    __slots__ = ("suit", "folder", "name", "picture", "opts")

    def __init__(self, suit, folder, name, picture, opts):
        self.suit, self.folder, self.name, self.picture, self.opts = suit, folder, name, picture, opts

    @property
    def path(self):
        return self.folder + "/" + self.name

    @property
    def family(self):
        return self.folder.split("/")[-1]


def load_faces():
    """The 347 faces in catalogue order (suit, then index)."""
    faces = []
    with open(os.path.join(HERE, "faces.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            suit, folder, name, picture = int(parts[0]), parts[1], parts[2], parts[3]
            opts = {}
            for p in parts[4:]:
                key, _, value = p.partition("=")
                opts[key] = value if value else True
            if picture.startswith("draw="):
                opts["draw"] = picture[5:]
                picture = ""
            faces.append(Face(suit, folder, name, picture, opts))
    return faces


def suit_sizes(faces):
    sizes = [0] * 130
    for f in faces:
        sizes[f.suit] += 1
    return sizes


def write_if_changed(path, data):
    """Writes bytes only when they differ, so unchanged files keep their times."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def quiet_audioop():
    """audioop (C-speed mixing) is deprecated but present on the supported Python."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        try:
            import audioop  # noqa: F401
            return audioop
        except ImportError:
            return None
