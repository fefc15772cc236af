"""A screenshot of a rectangle of the screen, parsed from the PPM the X helper or ImageMagick
writes, and the looks the checks take at it: a pixel, the pixels of one colour, the box and
the rows that hold them."""

import os
import re
import shutil
import subprocess
import time


class Shot:
    """A screenshot of a rectangle of the screen; coordinates are the screen's."""

    def __init__(self, left, top, width, height, rgb, taken):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.rgb = rgb
        self.taken = taken  # time.monotonic() when it was taken

    @staticmethod
    def from_ppm(data, left=0, top=0, taken=None):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match:
            raise RuntimeError("not a binary PPM")
        width, height, maximum = (int(g) for g in match.groups())
        body = data[match.end():]
        if maximum > 255:  # 16 bits a channel: keep the high bytes
            body = body[0::2]
        if len(body) < width * height * 3:
            raise RuntimeError("short PPM")
        return Shot(left, top, width, height, bytes(body[: width * height * 3]), taken or time.monotonic())

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    def at(self, x, y):
        o = 3 * ((y - self.top) * self.width + (x - self.left))
        return (self.rgb[o], self.rgb[o + 1], self.rgb[o + 2])

    def _clip(self, box):
        x1, y1, x2, y2 = box if box else (self.left, self.top, self.left + self.width, self.top + self.height)
        return (max(x1, self.left), max(y1, self.top),
                min(x2, self.left + self.width), min(y2, self.top + self.height))

    def pixels(self, box=None, step=1):
        """(x, y, colour) for each pixel of box = (x1, y1, x2, y2), end exclusive."""
        x1, y1, x2, y2 = self._clip(box)
        rgb, width = self.rgb, self.width
        for y in range(y1, y2, step):
            row = 3 * (y - self.top) * width
            for x in range(x1, x2, step):
                o = row + 3 * (x - self.left)
                yield x, y, (rgb[o], rgb[o + 1], rgb[o + 2])

    def count(self, colour, box=None, step=1):
        x1, y1, x2, y2 = self._clip(box)
        want = bytes(colour)
        rgb, width, n = self.rgb, self.width, 0
        for y in range(y1, y2, step):
            row = 3 * (y - self.top) * width
            for x in range(x1, x2, step):
                o = row + 3 * (x - self.left)
                if rgb[o:o + 3] == want:
                    n += 1
        return n

    def bbox(self, colour, box=None):
        """The smallest box (x1, y1, x2, y2), end exclusive, holding every pixel of exactly
        this colour inside box; None if there is none."""
        x1, y1, x2, y2 = self._clip(box)
        want = bytes(colour)
        found = None
        for y in range(y1, y2):
            start = 3 * ((y - self.top) * self.width + (x1 - self.left))
            row = self.rgb[start:start + 3 * (x2 - x1)]
            first = last = None
            i = row.find(want)
            while i != -1:
                if i % 3 == 0:
                    if first is None:
                        first = i // 3
                    last = i // 3
                    i = row.find(want, i + 3)
                else:
                    i = row.find(want, i + 1)
            if first is None:
                continue
            if found is None:
                found = [x1 + first, y, x1 + last + 1, y + 1]
            else:
                found[0] = min(found[0], x1 + first)
                found[2] = max(found[2], x1 + last + 1)
                found[3] = y + 1
        return tuple(found) if found else None

    def rows_with(self, colour, box=None):
        """The rows of box holding at least one pixel of this colour."""
        x1, y1, x2, y2 = self._clip(box)
        want = bytes(colour)
        rows = []
        for y in range(y1, y2):
            start = 3 * ((y - self.top) * self.width + (x1 - self.left))
            row = self.rgb[start:start + 3 * (x2 - x1)]
            i = row.find(want)
            while i != -1 and i % 3:
                i = row.find(want, i + 1)
            if i != -1:
                rows.append(y)
        return rows

    def save(self, path):
        """Writes the shot as a PNG when ImageMagick is there, else as a PPM beside it."""
        ppm = os.path.splitext(path)[0] + ".ppm"
        with open(ppm, "wb") as f:
            f.write(self.ppm())
        convert = shutil.which("convert")
        if convert and path.endswith(".png"):
            if subprocess.run([convert, ppm, path], capture_output=True).returncode == 0:
                os.remove(ppm)
                return path
        return ppm


def bands(rows, max_gap=1):
    """Groups sorted row numbers into runs [(first, last)], joining runs max_gap apart."""
    out = []
    for y in rows:
        if out and y - out[-1][1] <= max_gap:
            out[-1][1] = y
        else:
            out.append([y, y])
    return [tuple(b) for b in out]

