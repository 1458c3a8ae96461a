#!/usr/bin/python3
"""Renders Rivo's built-in pictures, previews, logo and icon.

Run from the repository root:

    /usr/bin/python3 tools/gen_assets.py

It regenerates everything under src/assets/:

  picture0.jpg .. picture5.jpg  1280x1024 baseline JFIF JPEG, three components
  preview0.jpg .. preview5.jpg  200x150 versions of the pictures
  logo.gif                      233x62 interlaced GIF89a, 256-colour table, one transparent index
  rivo.ico                      one 32x32 24-bit BMP-style icon image (3262 bytes)

The pictures are painted procedurally with numpy from fixed seeds, so every run produces the
same bytes. A file is only rewritten when its bytes change, so the build does not re-embed
untouched assets. The outputs are checked against the formats the screen saver expects before
the script finishes; a broken format raises an error.

Needs Pillow and numpy (python3-pil, python3-numpy).
"""

import io
import struct
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

OUT_DIR = Path(__file__).resolve().parent.parent / "src" / "assets"
W, H = 1280, 1024
PREVIEW = (200, 150)
LOGO_SIZE = (233, 62)
ICON_SIZE = 32
JPEG_QUALITY = 88
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
OUTLINE = (18, 24, 44)
KEY_COLOUR = (255, 0, 255)  # palette colour of the logo's transparent index

# ---------------------------------------------------------------------------------------------
# Painting helpers. Images are float32 arrays of shape (H, W, 3) with values 0..255.


def coords(h=H, w=W):
    """Normalised pixel-centre coordinates x, y in [0, 1)."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return (x + 0.5) / w, (y + 0.5) / h


def noise(rng, cells, octaves=4, persistence=0.5, shape=(H, W)):
    """Fractal value noise in [0, 1]; cells = (rows, cols) of the coarsest lattice."""
    h, w = shape
    out = np.zeros(shape, np.float32)
    amp, total = 1.0, 0.0
    for o in range(octaves):
        gy, gx = max(1, int(cells[0] * 2**o)), max(1, int(cells[1] * 2**o))
        grid = rng.random((gy + 3, gx + 3)).astype(np.float32)
        img = Image.fromarray(grid, "F").resize((w, h), Image.BICUBIC, box=(1, 1, gx + 1, gy + 1))
        out += amp * np.asarray(img)
        total += amp
        amp *= persistence
    out -= out.min()
    return out / out.max()


def noise1d(rng, cells, octaves=4, n=W):
    return noise(rng, (1, cells), octaves, shape=(1, n))[0]


def ramp(t, stops):
    """Piecewise-linear colour gradient; stops are (position, (r, g, b))."""
    pos = [p for p, _ in stops]
    cols = np.array([c for _, c in stops], np.float32)
    return np.stack([np.interp(t, pos, cols[:, k]) for k in range(3)], -1).astype(np.float32)


def smoothstep(a, b, t):
    t = np.clip((t - a) / (b - a), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def fill(colour):
    return np.full((H, W, 3), colour, np.float32)


def mix(img, colour, m):
    """Blend towards colour (a tuple or an image) by mask m."""
    return img + (np.asarray(colour, np.float32) - img) * m[..., None]


def edge(dist, px=1.5):
    """Anti-aliased inside mask from a signed distance given in pixels (positive inside)."""
    return np.clip(dist / px + 0.5, 0.0, 1.0)


def overlay(img, layer, soften=0.0, shade=1.0, mask=1.0):
    """Composites an RGBA drawing of opaque shapes on a transparent black canvas over img."""
    if soften:
        layer = layer.filter(ImageFilter.GaussianBlur(soften))
    a = np.asarray(layer, np.float32)
    alpha = a[..., 3] / 255
    rgb = a[..., :3] / np.maximum(alpha, 1e-3)[..., None]  # undo the blur's darkening at edges
    return mix(img, rgb * shade, alpha * mask)


def mirror_rows(img, line, rng, strength):
    """Reflection of everything above row `line` into the rows below it, with ripples."""
    rows = np.arange(img.shape[0])
    src = np.clip(2 * line - rows, 0, line - 1)
    out = img[src]
    ripple = noise(rng, (40, 6), 3)
    shift = ((ripple - 0.5) * strength * np.clip((rows[:, None] - line) / 150, 0, 1)).astype(int)
    cols = (np.arange(img.shape[1])[None, :] + shift) % img.shape[1]
    return out[np.arange(img.shape[0])[:, None], cols], ripple


# ---------------------------------------------------------------------------------------------
# The six scenes.


def sunset_sea(rng):
    x, y = coords()
    hz = 0.56
    img = ramp(y / hz, [(0, (52, 20, 92)), (0.45, (150, 44, 126)), (0.8, (236, 98, 112)),
                        (1, (255, 172, 104))])
    sx, sy = 0.63, hz - 0.085
    d = np.hypot((x - sx) * W, (y - sy) * H)
    img += np.exp(-d / 170)[..., None] * np.array([255, 150, 80]) * 0.55
    img = mix(img, (255, 236, 170), edge(70 - d))
    clouds = noise(rng, (6, 2), 5)
    cm = smoothstep(0.52, 0.78, clouds) * smoothstep(hz, hz - 0.12, y)
    lit = np.exp(-d / 260)
    cloud_col = ramp(lit, [(0, (96, 30, 96)), (0.5, (210, 80, 120)), (1, (255, 190, 130))])
    img = mix(img, cloud_col, cm * 0.85)
    # A dark island on the horizon.
    hill = 0.07 * np.sqrt(np.clip(1 - ((x[0] - 0.2) / 0.16) ** 2, 0, 1)) + 0.012 * noise1d(rng, 12)
    top = (hz - hill)[None, :]
    isl = edge((y - top) * H) * (y < hz) * (hill[None, :] > 0.004)
    isl_col = ramp((y - top) / 0.07, [(0, (92, 34, 88)), (1, (54, 20, 62))])
    img = mix(img, isl_col * (0.85 + 0.3 * noise(rng, (20, 25), 3))[..., None], isl)
    # Sea with perspective wave lines and the sun's glitter path.
    depth = np.clip((y - hz) / (1 - hz), 0, 1)
    sea = ramp(depth, [(0, (226, 104, 128)), (0.3, (150, 50, 118)), (1, (46, 16, 72))])
    streaks = noise(rng, (30, 3), 4)
    waves = np.sin(2 * np.pi * (6 / (depth + 0.06)) + 9 * streaks)
    sea *= (1 + 0.12 * waves + 0.1 * (streaks - 0.5))[..., None]
    path = np.exp(-(((x - sx) * W) / (30 + 220 * depth)) ** 2) * smoothstep(-0.2, 0.9, waves)
    sea = mix(sea, (255, 214, 140), np.clip(path * (1.2 - depth), 0, 1) * 0.9)
    return np.where((y > hz)[..., None], sea, img)


def green_hills(rng):
    x, y = coords()
    img = ramp(y / 0.45, [(0, (66, 128, 212)), (1, (190, 222, 242))])
    cl = noise(rng, (5, 5), 5)
    img = mix(img, ramp(cl, [(0.55, (196, 208, 226)), (1, (252, 252, 255))]),
              smoothstep(0.6, 0.75, cl) * smoothstep(0.45, 0.1, y))
    layers = [  # base height, amplitude, frequency, colour at the top and the bottom of the layer
        (0.38, 0.045, 1.3, (128, 176, 142), (96, 150, 112)),
        (0.50, 0.055, 0.9, (120, 186, 84), (72, 144, 58)),
        (0.64, 0.060, 0.7, (112, 178, 52), (60, 128, 36)),
        (0.82, 0.050, 1.1, (88, 160, 40), (36, 100, 24)),
    ]
    tex = noise(rng, (16, 20), 5)
    for i, (base, amp, freq, c_top, c_bot) in enumerate(layers):
        ph = rng.random() * 6.28
        ridge = (base - amp * np.sin(2 * np.pi * freq * x[0] + ph)
                 - 0.3 * amp * np.sin(2 * np.pi * 2.7 * freq * x[0] + 2 * ph)
                 - 0.01 * noise1d(rng, 16))[None, :]
        below = y - ridge
        col = ramp(below / 0.25, [(0, c_top), (1, c_bot)])
        if i == 2:  # field stripes on the middle hill
            col *= (1 + 0.07 * np.sin(2 * np.pi * (x * 14 + below * 40)))[..., None]
        col *= (0.88 + 0.24 * tex)[..., None]
        img = mix(img, col, edge(below * H))
        if i in (1, 2):  # trees along the hill: shadow, crown, then a sunlit highlight
            layer = Image.new("RGBA", (W, H))
            dr = ImageDraw.Draw(layer)
            for _ in range(45 + 25 * i):
                tx = rng.random() * W
                ty = (ridge[0, min(int(tx), W - 1)] + 0.012 + rng.random() * 0.1) * H
                r = (5 + 4 * i) * (0.7 + 0.6 * rng.random())
                dr.ellipse((tx, ty + r * 0.4, tx + r * 2.2, ty + r * 1.1), fill=(50, 104, 34, 255))
                dr.ellipse((tx - r, ty - r * 1.3, tx + r, ty + r), fill=(26, 74, 30, 255))
                dr.ellipse((tx - r * 0.75, ty - r * 1.15, tx + r * 0.25, ty - r * 0.1),
                           fill=(70, 130, 48, 255))
            img = overlay(img, layer, soften=0.9, shade=(0.85 + 0.3 * tex)[..., None])
    layer = Image.new("RGBA", (W, H))
    dr = ImageDraw.Draw(layer)
    for _ in range(500):  # meadow flowers in the foreground
        fx, fy = rng.random() * W, (0.87 + 0.13 * rng.random() ** 0.7) * H
        r = 1 + 3.5 * (fy / H - 0.85) / 0.15
        col = ((250, 236, 110), (255, 255, 240), (240, 150, 190))[int(rng.random() * 3)]
        dr.ellipse((fx - r, fy - r * 0.7, fx + r, fy + r * 0.7), fill=col + (255,))
    return overlay(img, layer)


def desert_dunes(rng):
    x, y = coords()
    hz = 0.33
    img = ramp(y / hz, [(0, (92, 148, 206)), (0.7, (196, 206, 206)), (1, (240, 216, 176))])
    d = np.hypot((x - 0.18) * W, (y - 0.11) * H)
    img = mix(img, (255, 252, 236), np.clip(edge(34 - d) + np.exp(-d / 70) * 0.6, 0, 1))
    # Ground plane seen in perspective. Each dune train has a long windward slope and a short,
    # steep lee face; the crests meander with a warp defined on the ground itself.
    dist = 0.5 / np.maximum(y - hz, 0.002)
    u, v = (x - 0.5) * dist * 2.2, dist
    warp = 0.9 * np.sin(0.45 * u + 0.3 * v) + 0.5 * np.sin(0.8 * v - 0.7 * u + 1.3)
    h = slope = None
    for amp, f, ang, off in ((1.0, 0.8, 0.25, 0.0), (0.75, 1.5, -0.5, 0.4)):
        p = (f * (u * np.sin(ang) + v * np.cos(ang) + warp * (1.6 - 0.6 * amp)) + off) % 1.0
        windward = p < 0.72
        hi = amp * np.where(windward, p / 0.72, (1 - p) / 0.28)
        si = np.where(windward, 0.5, -1.0) * smoothstep(0.0, 0.03, np.abs(p - 0.72))
        h, slope = (hi, si) if h is None else (np.maximum(h, hi), np.where(hi > h, si, slope))
    shade = np.clip(0.62 + 0.32 * slope + 0.12 * (h - 0.7), 0, 1)
    sand = ramp(shade, [(0, (150, 84, 46)), (0.45, (206, 140, 72)), (0.75, (236, 186, 104)),
                        (1, (252, 216, 140))])
    ripples = np.sin(2 * np.pi * (v * 14 + u * 3 + warp * 2)) * smoothstep(5, 1.5, dist)
    grain = noise(rng, (30, 36), 3) - 0.5
    sand *= (1 + 0.035 * ripples + 0.07 * grain)[..., None]
    sand = mix(sand, (236, 206, 162), 1 - np.exp(-dist / 9))
    return np.where((y > hz)[..., None], sand, img)


def mountain_range(rng, img, peaks, snow, rock, snowline):
    """Paints peaks back to front. Each is (centre x, top y, left slope, right slope); its left face
    is lit and its right face in shade. snow and rock are (lit, shaded) colour pairs; gullies fan
    out from each summit and bare rock shows through them further down than snowline."""
    x, y = coords()
    tex = noise(rng, (14, 18), 5)
    for c, top, sl, sr in peaks:
        rough = 0.03 * (1 - np.abs(2 * noise1d(rng, 16, 5) - 1))[None, :]
        dx = x - c
        sky = top + np.where(dx < 0, -dx * sl, dx * sr) + rough
        below = y - sky
        split = c + (y - top) * (0.25 * np.sin(9 * y + 7 * c) + 0.1)
        lit = edge((split - x) * W, 2.5) * 0.75 + 0.25 * tex
        angle = np.arctan2(dx, np.maximum(y - top, 1e-3))
        fan = np.interp(angle, np.linspace(-1.6, 1.6, 400), noise1d(rng, 40, 4, 400))
        bare = smoothstep(0.5, 0.6, fan * 0.6 + 0.4 * tex + (below - snowline) * 2.5)
        face = mix(mix(fill(snow[1]), snow[0], lit), mix(fill(rock[1]), rock[0], lit), bare)
        face *= (0.9 + 0.2 * tex)[..., None]
        img = mix(img, face, edge(below * H))
    return img


def aurora_night(rng):
    x, y = coords()
    img = ramp(y, [(0, (6, 10, 34)), (0.66, (20, 40, 84))])
    band = np.exp(-((y - (0.05 + 0.35 * x)) / 0.09) ** 2) * noise(rng, (8, 10), 5)
    img += band[..., None] * np.array([46, 44, 80])
    stars = np.zeros((H, W), np.float32)
    n = 2200
    sy, sx = (rng.random(n) * H * 0.75).astype(int), (rng.random(n) * W).astype(int)
    stars[sy, sx] = rng.random(n) ** 3 * 255
    big = rng.random(n) > 0.93
    stars[np.minimum(sy[big] + 1, H - 1), sx[big]] = 200
    stars[sy[big], np.minimum(sx[big] + 1, W - 1)] = 200
    glow = Image.fromarray(stars.clip(0, 255).astype(np.uint8))
    glow = glow.filter(ImageFilter.GaussianBlur(0.7))
    img += (np.asarray(glow, np.float32) * 2.2)[..., None] * np.array([0.9, 0.95, 1.0])
    # Aurora curtains: a bright lower hem with rays rising from it and fading into violet.
    rays = smoothstep(0.3, 0.85, noise(rng, (1, 48), 4)) ** 1.5
    for cy, amp, gain, ph in ((0.40, 0.07, 1.0, 0.2), (0.24, 0.05, 0.6, 1.9)):
        curve = (cy + amp * np.sin(2 * np.pi * (1.2 * x[0] + ph))
                 + 0.4 * amp * np.sin(2 * np.pi * (3.3 * x[0] + 2 * ph)))[None, :]
        above = curve - y
        inten = np.where(above > 0, np.exp(-above / 0.08), np.exp(above / 0.008))
        inten = inten * (0.04 + 1.2 * rays) + 0.5 * np.exp(-np.abs(above) / 0.012)
        inten *= gain * (0.15 + 0.85 * smoothstep(0.25, 0.6, noise1d(rng, 3, 3))[None, :])
        col = ramp(above / 0.2, [(0, (100, 255, 170)), (0.45, (40, 210, 190)), (1, (150, 80, 220))])
        img += col * inten[..., None]
    # Snowy mountains under the aurora, then a lake reflecting it all.
    img = mountain_range(rng, img, [(0.8, 0.47, 0.9, 1.1), (0.15, 0.55, 1.0, 0.8),
                                    (0.45, 0.52, 0.8, 1.0), (0.95, 0.6, 1.2, 0.8)],
                         ((150, 176, 206), (70, 92, 130)), ((50, 64, 96), (22, 30, 52)), 0.06)
    shore = int(0.76 * H)
    refl, ripple = mirror_rows(img, shore, rng, 14)
    water = refl * 0.6 + np.array([4, 12, 28]) + (ripple - 0.5)[..., None] * 30
    img[shore:] = water[shore:]
    img[shore - 2:shore + 2] = img[shore - 2:shore + 2] * 0.6 + np.array([8, 14, 24])
    return img


def autumn_forest(rng):
    x, y = coords()
    img = ramp(y, [(0, (252, 210, 140)), (0.45, (236, 150, 84)), (1, (160, 74, 40))])
    far = noise(rng, (6, 8), 5)
    far_col = ramp(noise(rng, (5, 6), 3),
                   [(0, (200, 64, 36)), (0.5, (236, 130, 48)), (1, (246, 196, 80))])
    img = mix(img, far_col, smoothstep(0.42, 0.55, far) * smoothstep(0.78, 0.55, y) * 0.8)
    bark = noise(rng, (4, 160), 3)
    ground = (0.74 + 0.03 * noise1d(rng, 6))[None, :]
    for depth in range(3):  # far, middle and near trunks
        for _ in range((14, 10, 6)[depth]):
            cx = rng.random()
            half = (4 + 8 * depth + 6 * rng.random() * (depth + 1)) / W
            lean = (rng.random() - 0.5) * 0.04
            centre = cx + lean * (1 - y)
            width = half * (1.25 - 0.35 * y)
            dist = (width - np.abs(x - centre)) * W
            trunk_col = ramp(np.abs(x - centre) / width, [(0, (96, 60, 44)), (1, (40, 24, 20))])
            trunk_col *= (0.75 + 0.5 * bark)[..., None]
            haze = (0.55, 0.25, 0.0)[depth]
            trunk_col = mix(trunk_col, img, np.full(y.shape, haze, np.float32))
            img = mix(img, trunk_col, edge(dist) * (y < ground + 0.02 * depth))
    leaves = noise(rng, (5, 6), 6, 0.6)
    canopy = smoothstep(0.5, 0.58, leaves) * smoothstep(0.62, 0.3, y)
    leaf_col = ramp(noise(rng, (40, 50), 3),
                    [(0, (150, 22, 22)), (0.5, (210, 52, 28)), (1, (240, 120, 40))])
    img = mix(img, leaf_col * (0.7 + 0.5 * leaves)[..., None], canopy)
    # Forest floor: a soft base with fallen leaves that grow larger towards the viewer.
    floor = ramp(noise(rng, (10, 14), 4),
                 [(0, (112, 36, 22)), (0.5, (168, 62, 30)), (1, (206, 110, 44))])
    img = mix(img, floor, smoothstep(-0.01, 0.02, y - ground))
    layer = Image.new("RGBA", (W, H))
    dr = ImageDraw.Draw(layer)
    palette = [(178, 30, 24), (214, 64, 28), (236, 130, 40), (240, 182, 64), (130, 50, 28)]
    for _ in range(2600):
        t = rng.random() ** 0.8
        fx, fy = rng.random() * W, (0.74 + 0.27 * t) * H
        r, ang = 3 + 15 * t, rng.random() * np.pi
        ca, sa = np.cos(ang) * r, np.sin(ang) * r
        col = palette[int(rng.random() * len(palette))]
        shade = 0.8 + 0.35 * rng.random()
        dr.polygon([(fx + ca, fy + sa * 0.5), (fx - sa * 0.4, fy + ca * 0.2),
                    (fx - ca, fy - sa * 0.5), (fx + sa * 0.4, fy - ca * 0.2)],
                   fill=tuple(min(255, int(c * shade)) for c in col) + (255,))
    img = overlay(img, layer, mask=smoothstep(0.0, 0.02, y - ground))
    shafts = np.clip(np.sin(2 * np.pi * (x * 5 + y * 2.2)) * 2 - 1, 0, 1) * smoothstep(0.9, 0.1, y)
    img += (shafts * 40)[..., None] * np.array([1.0, 0.8, 0.5])
    return img


def glacier_lake(rng):
    x, y = coords()
    img = ramp(y / 0.45, [(0, (58, 128, 208)), (1, (200, 230, 250))])
    img = mountain_range(rng, img, [(0.62, 0.08, 0.9, 1.0), (0.2, 0.2, 1.1, 0.9),
                                    (0.9, 0.24, 1.0, 1.2), (0.42, 0.36, 1.0, 0.9)],
                         ((250, 253, 255), (138, 182, 226)), ((124, 134, 150), (62, 74, 96)), 0.12)
    # The glacier's snout: an ice shelf along the left shore ending in a blue calving cliff.
    hf = noise(rng, (12, 16), 5)
    top = (0.6 + 0.06 * smoothstep(0.0, 0.62, x) + 0.008 * np.sin(x * 40))[0][None, :]
    cliff = 0.655 + 0.01 * np.sin(x * 23)
    shelf = edge((y - top) * H) * edge((0.62 - x) * W + 60 * (y - 0.6) / 0.1, 3)
    streaks = noise(rng, (2, 90), 3)
    surface = ramp(hf + 0.4 * (y - top) / 0.06, [(0, (206, 232, 250)), (1, (250, 253, 255))])
    face = ramp(streaks, [(0, (24, 110, 176)), (0.5, (70, 170, 220)), (1, (170, 224, 246))])
    face *= (1.1 - 0.4 * smoothstep(0.66, 0.7, y))[..., None]
    crevasses = smoothstep(0.72, 0.9, streaks) * smoothstep(cliff - 0.03, cliff, y)
    ice = mix(surface, face, edge((y - cliff) * H))
    ice = mix(ice, (60, 140, 200), crevasses * (y < cliff) * 0.6)
    img = mix(img, ice, shelf)
    shore = int(0.7 * H)
    refl, ripple = mirror_rows(img, shore, rng, 18)
    depth = np.clip((y - 0.7) / 0.3, 0, 1)
    water = ramp(depth, [(0, (80, 200, 210)), (1, (18, 104, 146))])
    water = water * 0.55 + refl * 0.45 + (ripple - 0.5)[..., None] * 30
    img[shore:] = water[shore:]
    for _ in range(6):  # drifting ice
        bx, by = rng.random() * W, (0.73 + rng.random() * 0.2) * H
        bw = 20 + 120 * rng.random() * (by / H - 0.6)
        pts = [(bx - bw, by), (bx - bw * 0.6, by - bw * (0.3 + 0.3 * rng.random())),
               (bx + bw * 0.2, by - bw * (0.4 + 0.3 * rng.random())), (bx + bw, by)]
        berg = Image.new("L", (W, H))
        ImageDraw.Draw(berg).polygon(pts, fill=255)
        ImageDraw.Draw(berg).polygon([(bx - bw, by), (bx + bw, by), (bx, by + bw * 0.25)], fill=90)
        m = np.asarray(berg, np.float32) / 255
        img = mix(img, ramp((x * W - bx) / bw, [(-1, (250, 254, 255)), (1, (140, 200, 232))]), m)
    return img


SCENES = [sunset_sea, green_hills, desert_dunes, aurora_night, autumn_forest, glacier_lake]


def finish(img, index):
    """Fine grain so no area is perfectly smooth, a lifted black level so nothing reads as empty
    screen, then a light border band, a dark line inside it, corner brackets and index dots."""
    grain = noise(np.random.default_rng(2000 + index), (128, 160), 2) - 0.5
    img = 20 + (img + grain[..., None] * 10) * (230 / 255)
    h, w, _ = img.shape
    yy, xx = np.mgrid[0:h, 0:w]
    ex, ey = np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy)  # distance to the edges
    inset = np.minimum(ex, ey)
    img = mix(img, (255, 255, 255), (inset < 8) * 0.45)
    img = mix(img, (0, 0, 0), ((inset >= 8) & (inset < 10)) * 0.45)
    arm, t, o = 56, 6, 16  # bracket arm length, thickness, offset from the edge
    bracket = (((ex >= o) & (ex < o + arm) & (ey >= o) & (ey < o + t)) |
               ((ey >= o) & (ey < o + arm) & (ex >= o) & (ex < o + t)))
    halo = Image.fromarray(bracket.astype(np.uint8) * 255).filter(ImageFilter.MaxFilter(5))
    halo = np.asarray(halo, np.float32) / 255
    img = mix(img, (0, 0, 0), halo * 0.5)
    img = mix(img, (255, 255, 255), bracket * 0.85)
    for k in range(index + 1):
        d = np.hypot(xx - (o + arm + 16 + 18 * k), yy - (h - 1 - o - 3))
        img = mix(img, (255, 255, 255), edge(5.5 - d) * 0.85)
        img = mix(img, (0, 0, 0), edge(7 - d) * edge(d - 5.5) * 0.5)
    return img


# ---------------------------------------------------------------------------------------------
# Logo and icon.


def emblem(size):
    """The Rivo mark: a framed little landscape (sky, sun, hills), as an RGBA image."""
    s = size * 8
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    dr = ImageDraw.Draw(img)
    dr.rounded_rectangle((0, 0, s - 1, s - 1), radius=s // 5, fill=OUTLINE + (255,))
    inner = (s // 10, s // 10, s - 1 - s // 10, s - 1 - s // 10)
    dr.rounded_rectangle(inner, radius=s // 8, fill=(255, 255, 255, 255))
    a = s // 10 + max(8, s // 20)
    pic = ramp(np.linspace(0, 1, s)[:, None] * np.ones((1, s)),
               [(0, (70, 92, 210)), (0.5, (200, 80, 150)), (1, (255, 172, 90))])
    scene = Image.fromarray(pic.astype(np.uint8), "RGB").convert("RGBA")
    sd = ImageDraw.Draw(scene)
    sd.ellipse((s * 0.52, s * 0.24, s * 0.76, s * 0.48), fill=(255, 232, 130, 255))
    sd.polygon([(0, s * 0.9), (s * 0.38, s * 0.42), (s * 0.8, s * 0.9)], fill=(40, 150, 120, 255))
    sd.polygon([(s * 0.35, s), (s * 0.7, s * 0.56), (s, s * 0.82), (s, s)], fill=(24, 104, 96, 255))
    mask = Image.new("L", (s, s))
    ImageDraw.Draw(mask).rounded_rectangle((a, a, s - 1 - a, s - 1 - a), radius=s // 12, fill=255)
    img.paste(scene, (0, 0), mask)
    return img.resize((size, size), Image.LANCZOS)


def hard_alpha(rgba):
    """Splits an RGBA image into opaque RGB pixels and a boolean opacity mask (threshold 50%)."""
    arr = np.asarray(rgba)
    return arr[..., :3].copy(), arr[..., 3] >= 128


def make_logo():
    w, h = LOGO_SIZE
    sc = 4
    big = Image.new("RGBA", (w * sc, h * sc), (0, 0, 0, 0))
    mark = emblem(52 * sc)
    big.paste(mark, (5 * sc, 5 * sc), mark)
    font = ImageFont.truetype(FONT, 46 * sc)
    dr = ImageDraw.Draw(big)
    box = dr.textbbox((0, 0), "Rivo", font=font, stroke_width=3 * sc)
    tx = 66 * sc - box[0]
    ty = (h * sc - (box[3] - box[1])) // 2 - box[1]
    dr.text((tx + 2 * sc, ty + 2 * sc), "Rivo", font=font, fill=OUTLINE, stroke_width=3 * sc,
            stroke_fill=OUTLINE)
    dr.text((tx, ty), "Rivo", font=font, fill=(255, 255, 255), stroke_width=3 * sc,
            stroke_fill=OUTLINE)
    rgb, opaque = hard_alpha(big.resize((w, h), Image.LANCZOS))
    rgb[~opaque] = OUTLINE
    q = Image.fromarray(rgb, "RGB").quantize(255, Image.Quantize.MEDIANCUT,
                                             dither=Image.Dither.NONE)
    used = q.getpalette()[: 3 * 255]
    palette = used + [0] * (765 - len(used))
    for i in range(len(used) // 3, 255):  # unused entries become a grey ramp
        palette[3 * i: 3 * i + 3] = [i] * 3
    palette += list(KEY_COLOUR)
    idx = np.asarray(q).copy()
    idx[~opaque] = 255
    out = Image.fromarray(idx, "P")
    out.putpalette(palette)
    buf = io.BytesIO()
    out.save(buf, "GIF", transparency=255, interlace=True, optimize=False)
    return buf.getvalue()


def make_icon():
    n = ICON_SIZE
    rgb, opaque = hard_alpha(emblem(n))
    rgb[~opaque] = 0
    xor = rgb[::-1, :, ::-1].tobytes()  # bottom-up rows, BGR
    bits = np.packbits(~opaque[::-1], axis=1)  # 1 = transparent; 32 px -> 4 bytes per row
    and_mask = bits.tobytes()
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 24, 0, len(xor), 0, 0, 0, 0)
    image = header + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n, n, 0, 0, 1, 24, len(image), len(directory) + 16)
    return directory + entry + image


# ---------------------------------------------------------------------------------------------
# Output checks.


class FormatError(Exception):
    pass


def expect(condition, detail="format check failed"):
    if not condition:
        raise FormatError(detail)


def check_jpeg(data, size):
    expect(data[:2] == b"\xff\xd8", "missing SOI")
    pos, sof = 2, None
    while pos < len(data):
        expect(data[pos] == 0xFF, f"bad marker at {pos}")
        marker = data[pos + 1]
        seg = struct.unpack(">H", data[pos + 2: pos + 4])[0]
        body = data[pos + 4: pos + 2 + seg]
        if pos == 2:
            expect(marker == 0xE0 and body[:5] == b"JFIF\0", "first segment is not JFIF APP0")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            expect(marker == 0xC0, f"SOF{marker - 0xC0} frame, want baseline SOF0")
            sof = body
        if marker == 0xDA:
            break
        pos += 2 + seg
    expect(sof is not None, "no SOF0")
    prec, hgt, wid, comps = struct.unpack(">BHHB", sof[:6])
    expect((prec, wid, hgt, comps) == (8, size[0], size[1], 3), (prec, wid, hgt, comps))
    expect(data[-2:] == b"\xff\xd9", "missing EOI")
    expect(Image.open(io.BytesIO(data)).mode == "RGB")


def check_gif(data):
    expect(data[:6] == b"GIF89a", "not GIF89a")
    wid, hgt, packed = struct.unpack("<HHB", data[6:11])
    expect((wid, hgt) == LOGO_SIZE, (wid, hgt))
    expect(packed & 0x80 and packed & 7 == 7, "need a 256-entry global colour table")
    table = data[13: 13 + 768]
    pos, transparent, images = 13 + 768, [], 0
    while data[pos] != 0x3B:
        if data[pos] == 0x21:
            if data[pos + 1] == 0xF9 and data[pos + 3] & 1:
                transparent.append(data[pos + 6])
            pos += 2
        else:
            expect(data[pos] == 0x2C, f"unexpected block {data[pos]:#x}")
            flags = data[pos + 9]
            expect(flags & 0x40, "image is not interlaced")
            expect(not flags & 0x80, "image has a local colour table")
            images += 1
            pos += 11
        while data[pos]:  # sub-blocks
            pos += data[pos] + 1
        pos += 1
    expect(images == 1 and len(transparent) == 1, (images, transparent))
    t = transparent[0]
    key = table[3 * t: 3 * t + 3]
    others = {table[3 * i: 3 * i + 3] for i in range(256) if i != t}
    expect(key not in others, "transparent colour also used by an opaque entry")
    idx = np.asarray(Image.open(io.BytesIO(data)))
    expect((idx == t).any() and (idx != t).any())


def check_icon(data):
    expect(len(data) == 3262, len(data))
    expect(struct.unpack("<HHH", data[:6]) == (0, 1, 1))
    w, h, colours, _, planes, bpp, size, offset = struct.unpack("<BBBBHHII", data[6:22])
    expect((w, h, colours, planes, bpp, size, offset) == (32, 32, 0, 1, 24, 3240, 22))
    bi = struct.unpack("<IiiHHIIiiII", data[22:62])
    expect(bi[:6] == (40, 32, 64, 1, 24, 0) and bi[6] in (0, 3072), bi)


# ---------------------------------------------------------------------------------------------


def jpeg_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=JPEG_QUALITY, optimize=True, progressive=False)
    return buf.getvalue()


def write(name, data):
    path = OUT_DIR / name
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)
        print(f"wrote {name} ({len(data)} bytes)")


def main():
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for i, scene in enumerate(SCENES):
        arr = finish(scene(np.random.default_rng(1000 + i)), i)
        pic = Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "RGB")
        full = jpeg_bytes(pic)
        small = jpeg_bytes(pic.resize(PREVIEW, Image.LANCZOS))
        check_jpeg(full, (W, H))
        check_jpeg(small, PREVIEW)
        write(f"picture{i}.jpg", full)
        write(f"preview{i}.jpg", small)
    logo = make_logo()
    check_gif(logo)
    write("logo.gif", logo)
    icon = make_icon()
    check_icon(icon)
    write("rivo.ico", icon)


if __name__ == "__main__":
    sys.exit(main())
