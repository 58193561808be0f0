#!/usr/bin/env python3
"""Writes machine TZ's bonus screen into ../tazzeli_bonus.json: three mini reels with their
symbols, lamps and frames, the ring of 26 cells that the light runs round, the lives (stars)
and the three prize displays.

    tazzeli_bonus.py

Every animated symbol states its runs in its comment, so that a test can count frames exactly.
machine_art.py puts BonusGameTZ on TZ's bonus_game clip and the sounds listed here into TZ's
sound channel. Run it after changing the layout here."""
import json
import os

from ostravin_bonus import ellipse, poly, label_text as text

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tazzeli_bonus.json")

# The mini-reel symbols 0 to 8 (symbol 2 never shows in the bonus game): name, plate colour,
# figure colour, figure.
SYMBOLS = [
    ("SKULL", "#303030", "#F0F0F0", "skull"),
    ("DRUM", "#C06020", "#FFE0B0", "drum"),
    ("MASK", "#707070", "#C0C0C0", "diamond"),
    ("FEATHER", "#2080E0", "#E0F0FF", "feather"),
    ("PALM", "#20A040", "#D0FFD0", "palm"),
    ("PARROT", "#E02040", "#FFE040", "triangle"),
    ("SUN", "#F0B000", "#FFF8C0", "sun"),
    ("IDOL", "#8040C0", "#F0D0FF", "idol"),
    ("TEMPLE", "#008080", "#C0FFFF", "temple"),
]
# Ring cells by symbol, numbered in the order the light runs.
CELLS = {0: [0, 7, 13, 20], 1: [19], 3: [6], 4: [1, 14], 5: [3, 10, 23], 6: [5, 11, 17, 24],
         7: [2, 9, 15, 18, 22], 8: [4, 8, 12, 16, 21, 25]}
SOUNDS = [("bonus_stop", 120), ("bonus_frame", 300), ("bonus_hit", 250)]

CELL_W, CELL_H = 60, 50
REEL_SCALE = 0.5
REEL_TOP = 86                  # the top of the mini reels' windows
REEL_X = [196, 296, 396]       # the left edge of each mini reel's window
FRAME_LEN, STAR_LEN = 24, 30


def rect(x, y, w, h, fill, stroke=None, radius=0, width=2):
    r = {"type": "rect", "x": x, "y": y, "width": w, "height": h, "fill": fill}
    if radius:
        r["radius"] = radius
    if stroke:
        r["stroke"] = {"color": stroke, "width": width}
    return r


def still(name, shapes, children=None, comment=None, bounds=None):
    s = {"name": name, "frames": 1, "stops": "all", "shapes": shapes}
    if children:
        s["children"] = children
    if comment:
        s["comment"] = comment
    if bounds:
        s["bounds"] = bounds
    return s


def figure(kind, c, x, y, k):
    """A figure of size 48 k with its top left at x, y."""
    def p(px, py):
        return [round(x + px * k, 1), round(y + py * k, 1)]
    if kind == "skull":
        return [ellipse(x + 4 * k, y, 40 * k, 36 * k, c, "#000000"), rect(x + 12 * k, y + 30 * k, 24 * k, 14 * k, c),
                ellipse(x + 12 * k, y + 12 * k, 10 * k, 10 * k, "#000000"),
                ellipse(x + 26 * k, y + 12 * k, 10 * k, 10 * k, "#000000")]
    if kind == "drum":
        return [rect(x + 6 * k, y + 10 * k, 36 * k, 30 * k, c, "#402000", 4),
                ellipse(x + 6 * k, y + 4 * k, 36 * k, 12 * k, "#FFFFFF", "#402000")]
    if kind == "diamond":
        return [poly([p(24, 0), p(46, 22), p(24, 44), p(2, 22)], c, "#202020")]
    if kind == "feather":
        return [poly([p(8, 44), p(20, 10), p(40, 0), p(30, 26)], c, "#103060"),
                {"type": "polyline", "points": [p(8, 44), p(36, 6)], "stroke": {"color": "#103060", "width": 2}}]
    if kind == "palm":
        return [rect(x + 21 * k, y + 16 * k, 6 * k, 28 * k, "#806020"),
                poly([p(24, 16), p(0, 20), p(12, 4)], c, "#104010"), poly([p(24, 16), p(48, 20), p(36, 4)], c, "#104010"),
                poly([p(24, 16), p(18, 0), p(30, 0)], c, "#104010")]
    if kind == "triangle":
        return [poly([p(24, 2), p(46, 42), p(2, 42)], c, "#600010")]
    if kind == "sun":
        rays = [poly([p(24, 0), p(28, 10), p(20, 10)], c), poly([p(24, 48), p(28, 38), p(20, 38)], c),
                poly([p(0, 24), p(10, 20), p(10, 28)], c), poly([p(48, 24), p(38, 20), p(38, 28)], c)]
        return rays + [ellipse(x + 10 * k, y + 10 * k, 28 * k, 28 * k, c, "#804000")]
    if kind == "idol":
        return [rect(x + 12 * k, y + 2 * k, 24 * k, 42 * k, c, "#301050", 6),
                rect(x + 16 * k, y + 12 * k, 6 * k, 6 * k, "#301050"), rect(x + 26 * k, y + 12 * k, 6 * k, 6 * k, "#301050")]
    if kind == "temple":
        return [poly([p(24, 0), p(46, 14), p(2, 14)], c, "#004040"),
                rect(x + 6 * k, y + 16 * k, 8 * k, 24 * k, c), rect(x + 20 * k, y + 16 * k, 8 * k, 24 * k, c),
                rect(x + 34 * k, y + 16 * k, 8 * k, 24 * k, c), rect(x + 2 * k, y + 40 * k, 44 * k, 6 * k, c)]
    raise ValueError(kind)


def ring_places():
    """The top left of each ring cell: nine along the top from the left, four down the right,
    nine along the bottom from the right, four up the left."""
    x0, pitch = 34, 64
    top, bottom = 4, 306
    side = [60, 123, 186, 249]
    places = [(x0 + pitch * i, top) for i in range(9)]
    places += [(x0 + pitch * 8, y) for y in side]
    places += [(x0 + pitch * (8 - i), bottom) for i in range(9)]
    places += [(x0, y) for y in reversed(side)]
    assert len(places) == 26
    return places


def build():
    out = []
    symbol_of = {cell: s for s, cells in CELLS.items() for cell in cells}
    # ---- the mini reels ----------------------------------------------------------------------
    for s, (name, plate, fig, kind) in enumerate(SYMBOLS):
        out.append(still("MiniFaceTZ%d" % s,
                         [rect(1, 1, 94, 94, plate, "#000000", 16)] + figure(kind, fig, 24, 8, 1.0),
                         [text("name", name, 0, 68, 96, 15, "#FFFFFF")],
                         "Mini-reel symbol %d (%s) standing still: 1 frame." % (s, name),
                         {"width": 96, "height": 96}))
    out.append({"name": "MiniSymbolTZ", "frames": 9, "stops": "all",
                "comment": "A mini-reel cell, 96 x 96: symbol s on frame s + 1 (0 SKULL, 1 DRUM, 2 MASK, 3 FEATHER, "
                           "4 PALM, 5 PARROT, 6 SUN, 7 IDOL, 8 TEMPLE), 1 frame each, all stop.",
                "children": [{"name": "face", "symbol": "MiniFaceTZ%d" % s, "frames": s + 1} for s in range(9)]})
    out.append(still("MiniStreakTZ", [rect(6, 0, 84, 30, {"color": "#FFE080", "alpha": 0.8}, None, 8)]))
    out.append(still("MiniWindowTZ", [rect(0, 0, 96, 320, "#000000")],
                     comment="The mini reel's window mask: three rows and the gaps between them."))
    for r in (1, 2, 3):
        streaks = []
        for k in range(8):
            y0 = 160 + 42 * k
            streaks.append({"name": "streak%d" % k, "symbol": "MiniStreakTZ", "y": y0,
                            "keys": {str(f): {"y": 160 + (42 * k + 56 * (f - 1)) % 336} for f in range(1, 7)}})
        out.append({"name": "MiniMotionTZ%d" % r, "frames": 6, "labels": {"play%d" % r: 1},
                    "comment": "Mini reel %d's motion blur: 6 frames looping (no stop), from its label play%d." % (r, r),
                    "children": streaks})
        out.append({"name": "MiniReelTZ%d" % r, "frames": 1, "stops": "all", "mask": "window",
                    "comment": "Mini reel %d: cells el1 to el5 in the rest layout (el4 top, el3 middle, el2 bottom), "
                               "the motion-blur clip, clipped to its window (local y 160 to 480). 1 frame." % r,
                    "children": [{"name": "el1", "symbol": "MiniSymbolTZ", "y": 496, "visible": False},
                                 {"name": "el2", "symbol": "MiniSymbolTZ", "y": 384},
                                 {"name": "el3", "symbol": "MiniSymbolTZ", "y": 272},
                                 {"name": "el4", "symbol": "MiniSymbolTZ", "y": 160},
                                 {"name": "el5", "symbol": "MiniSymbolTZ", "y": 48, "visible": False},
                                 {"name": "motion", "symbol": "MiniMotionTZ%d" % r, "visible": False},
                                 {"name": "window", "symbol": "MiniWindowTZ", "y": 160}]})
    # ---- lamps between the reels ---------------------------------------------------------------
    out.append(still("MiniLampLightTZ", [ellipse(0, 0, 14, 14, "#80FF80", "#004000")]))
    out.append(still("MiniLampLightRightTZ", [ellipse(0, 0, 14, 14, "#FFA040", "#603000")]))
    blink = {"1": {"alpha": 1.0}, "2": {"alpha": 0.25}, "3": {"alpha": 1.0}, "4": {"alpha": 1.0},
             "5": {"alpha": 0.25}, "6": {"alpha": 0.25}, "7": {"alpha": 1.0}, "8": {"alpha": 1.0}}
    out.append({"name": "MiniLampBlinkTZ", "frames": 8, "stops": [8],
                "comment": "A lamp's blink: 8 frames, lit on 1, 3, 4, 7 and 8, dim on 2, 5 and 6 (2 is where it "
                           "rests once its reel has stopped); stops on 8.",
                "children": [{"name": "light", "symbol": "MiniLampLightTZ", "keys": blink}]})
    out.append({"name": "MiniLampRightTZ", "frames": 8, "stops": [8],
                "comment": "The blink while only the reel on the right spins: as MiniLampBlinkTZ, in orange; "
                           "stops on 8.",
                "children": [{"name": "light", "symbol": "MiniLampLightRightTZ", "keys": blink}]})
    out.append({"name": "MiniLampTZ", "frames": 1, "stops": "all",
                "comment": "A mini reel's lamp: rotateAll and rotateRight; rotateRight hidden at first. 1 frame.",
                "children": [{"name": "rotateAll", "symbol": "MiniLampBlinkTZ"},
                             {"name": "rotateRight", "symbol": "MiniLampRightTZ", "visible": False}]})
    # ---- the frame round each reel -------------------------------------------------------------
    fw, fh = 96 * REEL_SCALE + 16, 320 * REEL_SCALE + 16
    out.append(still("MiniFrameLitTZ", [rect(0, 0, fw, fh, {"color": "#FFE040", "alpha": 0.0}, "#FFE040", 6, 5)]))
    out.append(still("MiniFrameGlowTZ", [rect(-6, -6, fw + 12, fh + 12, {"color": "#FFFFFF", "alpha": 0.0},
                                              "#FFFFFF", 10, 4)]))
    win_keys = {str(f): {"visible": (f - 3) % 4 < 2 or f == FRAME_LEN + 2} for f in range(3, FRAME_LEN + 3)}
    out.append({"name": "MiniFrameTZ", "frames": FRAME_LEN + 2, "stops": [1, 2, FRAME_LEN + 2],
                "labels": {"hide": 1, "show": 2, "win": 3},
                "comment": "The frame round a mini reel, %g x %g: hide (1, nothing), show (2, lit, still), win (3-%d, "
                           "lit with a flashing glow, %d frames, stopping lit and glowing on %d); stops on 1, 2 and %d."
                           % (fw, fh, FRAME_LEN + 2, FRAME_LEN, FRAME_LEN + 2, FRAME_LEN + 2),
                "children": [{"name": "lit", "symbol": "MiniFrameLitTZ", "frames": [2, FRAME_LEN + 2]},
                             {"name": "glow", "symbol": "MiniFrameGlowTZ", "frames": [3, FRAME_LEN + 2],
                              "keys": {k: v for k, v in win_keys.items() if k != "3"}}]})
    # ---- the ring ------------------------------------------------------------------------------
    cells = []
    for n, (x, y) in enumerate(ring_places()):
        s = symbol_of[n]
        name, plate, fig, kind = SYMBOLS[s]
        out.append(still("RingCellTZ%d" % n,
                         [rect(0, 0, CELL_W, CELL_H, plate, "#000000", 8)] + figure(kind, fig, 14, 2, 32 / 48),
                         [text("name", name, 0, 33, CELL_W, 10, "#FFFFFF")],
                         "Ring cell %d: symbol %d (%s), %d x %d, 1 frame." % (n, s, name, CELL_W, CELL_H),
                         {"width": CELL_W, "height": CELL_H}))
        cells.append({"name": "cell%d" % n, "symbol": "RingCellTZ%d" % n, "x": x, "y": y})
    out.append(still("RingLightTZ", [rect(-5, -5, CELL_W + 10, CELL_H + 10, {"color": "#FFFFA0", "alpha": 0.35},
                                          "#FFFF00", 10, 5)]))
    places = ring_places()
    light = {"name": "light", "symbol": "RingLightTZ", "frames": [2, 27], "x": places[0][0], "y": places[0][1],
             "keys": {str(n + 2): {"x": places[n][0], "y": places[n][1]} for n in range(1, 26)}}
    out.append({"name": "RingTZ", "frames": 27, "stops": "all", "children": cells + [light],
                "comment": "The ring of 26 cells round the mini reels, numbered as the light runs: 0 to 8 along the "
                           "top from the left, 9 to 12 down the right, 13 to 21 along the bottom from the right, 22 "
                           "to 25 up the left. Frame 1 lights none, frame n + 2 lights cell n (a yellow border and "
                           "glow over it); 27 frames, one each, all stop. Symbol 0 (SKULL) on cells 0, 7, 13, 20."})
    # ---- the lives -----------------------------------------------------------------------------
    out.append(still("StarTZ", [poly([[10, 0], [13, 7], [20, 7], [14, 12], [16, 20], [10, 15], [4, 20], [6, 12],
                                      [0, 7], [7, 7]], "#FFE000", "#806000")]))
    stars_frames = 1 + 3 * STAR_LEN
    children = []
    labels = {"none": 1}
    stops = [1]
    for n in (1, 2, 3):
        first = 2 + (n - 1) * STAR_LEN
        last = first + STAR_LEN - 1
        labels["star_%d" % n] = first
        stops.append(last)
        for k in range(n):
            c = {"name": "star%d_%d" % (n, k + 1), "symbol": "StarTZ", "frames": [first, last], "x": 40 * k, "y": 0}
            if k == n - 1:
                # The lost life flashes, grows and fades out.
                c["keys"] = {str(first + i): {"alpha": round(1 - i / (STAR_LEN - 1), 3),
                                              "scaleX": round(1 + i / STAR_LEN, 3), "scaleY": round(1 + i / STAR_LEN, 3)}
                             for i in range(1, STAR_LEN)}
            children.append(c)
    out.append({"name": "StarsTZ", "frames": stars_frames, "labels": labels, "stops": stops, "children": children,
                "comment": "The lives, stars 40 apart: none (1, no star); star_1 (2-%d), star_2 (%d-%d), star_3 "
                           "(%d-%d), each %d frames: its first frame shows n stars, and playing the run makes the "
                           "last of them grow and fade out, so it stops on its last frame with n - 1 stars still "
                           "lit and the lost one gone; stops on 1, %d, %d and %d."
                           % (1 + STAR_LEN, 2 + STAR_LEN, 1 + 2 * STAR_LEN, 2 + 2 * STAR_LEN, 1 + 3 * STAR_LEN,
                              STAR_LEN, stops[1], stops[2], stops[3])})
    # ---- the screen ----------------------------------------------------------------------------
    out.append(still("BonusWallTZ", [rect(0, 0, 640, 360, {"gradient": [{"at": 0, "color": "#0C3A2A"},
                                                                         {"at": 1, "color": "#04140E"}], "angle": 90}),
                                     rect(98, 58, 444, 244, "#06241A", "#2A8060", 12)],
                     [text("title", "TAZZELI BONUS", 98, 60, 444, 11, "#A0FFD0")]))
    children = [{"name": "wall", "symbol": "BonusWallTZ"}, {"name": "picks", "symbol": "RingTZ"}]
    rail_y = REEL_TOP - 160 * REEL_SCALE
    for r in range(3):
        x = REEL_X[r]
        children.append({"name": "frame%d" % (r + 1), "symbol": "MiniFrameTZ", "x": x - 8, "y": REEL_TOP - 8})
        children.append({"name": "rail%d" % (r + 1), "symbol": "MiniReelTZ%d" % (r + 1), "x": x, "y": rail_y,
                         "scaleX": REEL_SCALE, "scaleY": REEL_SCALE})
        children.append({"name": "prize%d" % (r + 1), "symbol": "SlotDigits5", "x": x + 24 - 35,
                         "y": REEL_TOP + 320 * REEL_SCALE + 12})
    for k in range(4):
        x = (REEL_X[0] - 50 + 100 * k) + 24 - 7
        children.append({"name": "blink%d" % (k + 1), "symbol": "MiniLampTZ", "x": x, "y": REEL_TOP + 73})
    children.append({"name": "stars", "symbol": "StarsTZ", "x": 320 - 50, "y": 279})
    out.append({"name": "BonusGameTZ", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine TZ's bonus screen, 640 x 360 over the strip: the ring picks round the inner "
                           "panel, the mini reels rail1 to rail3 (cells at half size, windows at y %d, x %s) in their "
                           "frames frame1 to frame3, lamps blink1 to blink4 between them, five-place prize "
                           "displays prize1 to prize3 under them and the lives stars below. 1 frame."
                           % (REEL_TOP, ", ".join(str(x) for x in REEL_X))})
    return out


def main():
    art = {"format": 1,
           "comment": "Machine TZ's bonus screen, written by tools/tazzeli_bonus.py. The sounds below are "
                      "played through TZ's sound channel, where machine_art.py gives each a frame.",
           "sounds": [{"name": n, "file": "sounds/tz/%s.wav" % n, "durationMs": d} for n, d in SOUNDS],
           "symbols": build()}
    with open(OUT, "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
