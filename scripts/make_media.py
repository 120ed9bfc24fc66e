#!/usr/bin/env python3
"""Makes the sounds, icons and skin pictures that ship with Meridane, from nothing but arithmetic.

Run from anywhere; the files land in resources/ of the checkout. The results are committed, so a
build never needs this script; run it again only to change the media.
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
RATE = 22050


# ---- sounds: short tones with a soft attack and release ----

def tone(freq, seconds, volume=0.5, freq_end=None, harmonics=(1.0, 0.3, 0.1)):
    samples = []
    count = int(RATE * seconds)
    phase = 0.0
    for i in range(count):
        f = freq if freq_end is None else freq + (freq_end - freq) * i / count
        phase += 2 * math.pi * f / RATE
        value = sum(a * math.sin(phase * (n + 1)) for n, a in enumerate(harmonics)) / sum(harmonics)
        attack = min(1.0, i / (RATE * 0.005))
        release = min(1.0, (count - i) / (RATE * 0.03))
        samples.append(value * volume * attack * release)
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def chord(freqs, seconds, volume=0.45):
    parts = [tone(f, seconds, volume / len(freqs)) for f in freqs]
    return [sum(values) for values in zip(*parts)]


def write_wav(name, samples):
    path = os.path.join(ROOT, "program", "sounds", name)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


C5, E5, G5, C6 = 523.25, 659.25, 783.99, 1046.5

SOUNDS = {
    "tray.wav": tone(880, 0.06, 0.35),
    "pause.wav": tone(660, 0.12) + tone(440, 0.18),
    "unpause.wav": tone(440, 0.12) + tone(660, 0.18),
    "startai.wav": tone(C5, 0.09) + tone(E5, 0.09) + tone(G5, 0.16),
    "stopai.wav": tone(G5, 0.09) + tone(E5, 0.09) + tone(C5, 0.16),
    "ready.wav": tone(E5, 0.1) + tone(C6, 0.22, 0.4),
    "alert.wav": (tone(1000, 0.08) + silence(0.05)) * 2 + tone(1000, 0.08),
    "autostart.wav": tone(C5, 0.08) + tone(E5, 0.08) + tone(G5, 0.08) + tone(C6, 0.2),
    "connected.wav": chord([C5, E5, G5], 0.35),
    "ltt.wav": tone(1320, 0.05, 0.25),
    "nlp.wav": tone(1760, 0.03, 0.2),
    "ping.wav": tone(1500, 0.04, 0.2),
    "warning.wav": tone(300, 0.15, 0.5) + tone(250, 0.2, 0.5),
}


# ---- pictures: a tiny supersampled painter over RGBA rows ----

def blend(dst, src):
    a = src[3] / 255.0
    out_a = a + dst[3] / 255.0 * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    mix = [(src[i] * a + dst[i] * dst[3] / 255.0 * (1 - a)) / out_a for i in range(3)]
    return (int(mix[0]), int(mix[1]), int(mix[2]), int(out_a * 255))


def paint(size, shapes):
    """shapes: list of (inside(x, y) -> bool, rgb); later shapes cover earlier ones."""
    sub = 4
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            colour = (0, 0, 0, 0)
            for inside, rgb in shapes:
                hits = 0
                for sy in range(sub):
                    for sx in range(sub):
                        x = (px + (sx + 0.5) / sub) / size
                        y = (py + (sy + 0.5) / sub) / size
                        hits += inside(x, y)
                if hits:
                    colour = blend(colour, rgb + (int(255 * hits / (sub * sub)),))
            row.append(colour)
        pixels.append(row)
    return pixels


def disc(x, y):
    return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.47 ** 2


def ring(x, y):
    d = (x - 0.5) ** 2 + (y - 0.5) ** 2
    return 0.40 ** 2 <= d <= 0.47 ** 2


def bubble(x, y):
    # A speech bubble: a rounded box with a tail at its lower left.
    in_box = 0.24 <= x <= 0.76 and 0.26 <= y <= 0.60
    corners = [(0.30, 0.32), (0.70, 0.32), (0.30, 0.54), (0.70, 0.54)]
    if in_box:
        for cx, cy in corners:
            if abs(x - cx) > 0 and ((x < 0.30 and y < 0.32) or (x > 0.70 and y < 0.32)
                                    or (x < 0.30 and y > 0.54) or (x > 0.70 and y > 0.54)):
                nearest = min(corners, key=lambda c: (x - c[0]) ** 2 + (y - c[1]) ** 2)
                return (x - nearest[0]) ** 2 + (y - nearest[1]) ** 2 <= 0.06 ** 2
        return True
    # The tail: a triangle under the box.
    return 0.60 <= y <= 0.76 and 0.32 <= x <= 0.32 + (0.76 - y) * 1.0 and x >= 0.32


def dots(x, y):
    return any((x - cx) ** 2 + (y - 0.43) ** 2 <= 0.04 ** 2 for cx in (0.38, 0.50, 0.62))


def icon_shapes(disc_rgb, bubble_rgb, dots_rgb):
    return [(disc, disc_rgb), (ring, tuple(min(255, c + 40) for c in disc_rgb)),
            (bubble, bubble_rgb), (dots, dots_rgb)]


def ico_image(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + xor + b"\0" * (mask_row * size)


def write_ico(name, shapes):
    images = [ico_image(paint(size, shapes)) for size in (16, 32, 48)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip((16, 32, 48), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(os.path.join(ROOT, "program", "icons", name), "wb") as f:
        f.write(out)


TEAL, WHITE, INK = (22, 122, 128), (250, 250, 250), (22, 40, 48)
ICONS = {
    "original.ico": icon_shapes(TEAL, WHITE, TEAL),
    "inverted.ico": icon_shapes(WHITE, TEAL, WHITE),
    "green.ico": icon_shapes((46, 160, 67), WHITE, (46, 160, 67)),
    "blue.ico": icon_shapes((40, 96, 200), WHITE, (40, 96, 200)),
    "yellow.ico": icon_shapes((222, 176, 20), INK, (222, 176, 20)),
    "red.ico": icon_shapes((200, 48, 48), WHITE, (200, 48, 48)),
}


def write_png(path, width, height, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def steel_panel(x, y):
    # Dark steel with a faint diagonal sheen and fine horizontal lines.
    base = 30 + 14 * (1 - y / 297) + 10 * math.exp(-((x / 627 - y / 297) ** 2) * 8)
    line = -4 if y % 4 == 0 else 0
    v = base + line
    return (int(v * 0.85), int(v * 1.02), int(v * 1.15))


def amber_panel(x, y):
    # Warm sand with soft waves.
    wave_v = 6 * math.sin(x / 38.0 + 3 * math.sin(y / 60.0)) + 4 * math.sin(y / 17.0)
    r = 244 - 18 * y / 297 + wave_v
    return (int(r), int(r * 0.92), int(r * 0.78))


SKIN_PICTURES = {
    ("Zodozade Meridane", "panel.png"): steel_panel,
    ("Baltic Amber", "panel.png"): amber_panel,
}


def main():
    for folder in ("sounds", "icons"):
        os.makedirs(os.path.join(ROOT, "program", folder), exist_ok=True)
    for name, samples in SOUNDS.items():
        write_wav(name, samples)
    for name, shapes in ICONS.items():
        write_ico(name, shapes)
    for (skin, picture), pixel in SKIN_PICTURES.items():
        folder = os.path.join(ROOT, "skins", skin)
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, picture), 627, 297, pixel)


if __name__ == "__main__":
    main()
