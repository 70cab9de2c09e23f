#!/usr/bin/env python3
# Checks that any two tile faces can be told apart at the size the board draws them.
import os
import sys

from PIL import Image, ImageChops, ImageStat

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))
import assetcommon as ac  # noqa: E402

# Mean difference per channel (0-255) below which two faces count as look-alikes;
# a face and a copy with only a small numeral changed come out near 1.
MIN_DIFFERENCE = 2.5


def main():
    tiles = os.path.join(sys.argv[1], "tiles")
    faces = ac.load_faces()
    board = []
    for f in faces:
        md = Image.open(os.path.join(tiles, f.path + "_md.png")).convert("RGBA")
        md = md.resize((round(md.width * 11 / 15), round(md.height * 11 / 15)), Image.LANCZOS)
        ground = Image.new("RGBA", md.size, (250, 245, 228, 255))
        ground.alpha_composite(md)
        board.append(ground.convert("RGB"))
    close = []
    for i in range(len(board)):
        for j in range(i + 1, len(board)):
            d = sum(ImageStat.Stat(ImageChops.difference(board[i], board[j])).mean) / 3
            if d < MIN_DIFFERENCE:
                close.append((d, faces[i].name, faces[j].name))
    for d, a, b in sorted(close):
        print("FAIL: %s and %s look alike on the board (difference %.2f)" % (a, b, d))
    print("%d faces compared, %d look-alike pairs" % (len(board), len(close)))
    return 1 if close else 0


if __name__ == "__main__":
    sys.exit(main())
