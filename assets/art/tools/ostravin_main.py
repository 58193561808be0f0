#!/usr/bin/env python3
"""Writes machine OT's main-screen art into ../ostravin.json: the reels and their symbols, the
lamps, the pay lines and their markers, the credit notice, the mascot and the sound labels, and
places the score board and the strip inside the machine's 640 x 480 frame.

Run it after changing the layout here; the JSON it writes is what the program loads."""
import json
import math
import os

import figures

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "ostravin.json")

CELL = 96
GAP = 16
PITCH = CELL + GAP
REEL_X0 = 40
RAIL_Y = -130              # the reel clip's y: its window rows stand at 30, 142 and 254
ROW_TOP = RAIL_Y + 144 + GAP
LINES = [[1, 1, 1, 1, 1], [0, 0, 0, 0, 0], [2, 2, 2, 2, 2], [0, 1, 2, 1, 0], [2, 1, 0, 1, 2],
         [0, 0, 1, 2, 2], [2, 2, 1, 0, 0], [1, 2, 2, 2, 1], [1, 0, 0, 0, 1]]
# The order in which each reel's strip runs past while it spins: every reel its own.
STRIPS = [[0, 4, 2, 7, 1, 5, 8, 3], [6, 1, 3, 8, 2, 0, 5, 4], [2, 8, 5, 1, 7, 4, 0, 6], [7, 3, 0, 6, 4, 8, 1, 5],
          [5, 2, 6, 0, 3, 1, 7, 8]]
STRIP_FRAMES = 24
WIN_FRAMES = 30
LINE_COLORS = ["#FF4040", "#40C0FF", "#60FF60", "#FFB020", "#FF60FF", "#FFFF40", "#40FFD0", "#FF8080", "#B080FF"]

def star(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / n
        pts.append([round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)])
    return pts


def fill(color, alpha=1.0):
    return {"color": color, "alpha": alpha}


# Symbol s: its name, its plate's two colours, the name's ink and a drawn figure, so that each
# is told apart by colour, figure and name at once.
SYMBOLS = [
    ("BONUS", ("#FF5050", "#A00000"), "#FFFFFF",
     [{"type": "polygon", "points": star(48, 38, 30, 12), "fill": "#FFE000", "stroke": {"color": "#802000", "width": 2}}]),
    ("CHERRY", ("#FFB0C0", "#C03060"), "#600020",
     [{"type": "polyline", "points": [[30, 44], [46, 12], [64, 46]], "stroke": {"color": "#207020", "width": 4}},
      {"type": "ellipse", "x": 14, "y": 38, "width": 30, "height": 30, "fill": "#D01020", "stroke": {"color": "#600010", "width": 2}},
      {"type": "ellipse", "x": 50, "y": 40, "width": 30, "height": 30, "fill": "#D01020", "stroke": {"color": "#600010", "width": 2}}]),
    ("LEMON", ("#FFFFC0", "#D0C000"), "#605000",
     [{"type": "ellipse", "x": 14, "y": 16, "width": 68, "height": 46, "fill": "#FFE820", "stroke": {"color": "#A09000", "width": 3}}]),
    ("PLUM", ("#E0C0FF", "#6020A0"), "#FFFFFF",
     [{"type": "ellipse", "x": 22, "y": 16, "width": 52, "height": 52, "fill": "#5010A0", "stroke": {"color": "#200040", "width": 2}},
      {"type": "polygon", "points": [[48, 18], [66, 6], [60, 20]], "fill": "#30A030"}]),
    ("BELL", ("#FFE0A0", "#C07000"), "#402000",
     [{"type": "polygon", "points": [[48, 8], [66, 20], [70, 52], [80, 60], [16, 60], [26, 52], [30, 20]],
       "fill": "#FFC020", "stroke": {"color": "#805000", "width": 2}},
      {"type": "ellipse", "x": 40, "y": 58, "width": 16, "height": 10, "fill": "#805000"}]),
    ("BAR", ("#F0F0F0", "#808080"), "#000000",
     [{"type": "rect", "x": 10, "y": 16, "width": 76, "height": 18, "radius": 4, "fill": "#101010"},
      {"type": "rect", "x": 10, "y": 42, "width": 76, "height": 18, "radius": 4, "fill": "#101010"}]),
    ("STAR", ("#80C0FF", "#1040A0"), "#FFFFFF",
     [{"type": "polygon", "points": star(48, 38, 32, 14), "fill": "#FFFF60", "stroke": {"color": "#FFFFFF", "width": 2}},
      {"type": "polygon", "points": star(48, 38, 14, 6), "fill": "#FF9000"}]),
    ("SEVEN", ("#A0FFA0", "#108030"), "#FFFFFF",
     [{"type": "polygon", "points": [[18, 10], [78, 10], [78, 22], [50, 66], [34, 66], [60, 24], [18, 24]],
       "fill": "#E01010", "stroke": {"color": "#FFFFFF", "width": 2}}]),
    ("CROWN", ("#FFF0A0", "#906000"), "#FFFFFF",
     [{"type": "polygon", "points": [[14, 62], [14, 22], [32, 40], [48, 12], [64, 40], [82, 22], [82, 62]],
       "fill": "#FFD700", "stroke": {"color": "#604000", "width": 2}},
      {"type": "ellipse", "x": 42, "y": 44, "width": 12, "height": 12, "fill": "#E00040"}]),
]


def rect_symbol(name, w, h, color, alpha=1.0, comment=None):
    s = {"name": name, "frames": 1, "stops": "all",
         "shape": {"width": w, "height": h, "color": color, "alpha": alpha}}
    if comment:
        s["comment"] = comment
    return s


def text(name, t, x, y, w, h, size, color, align="center", frames=None):
    c = {"name": name, "text": t, "x": x, "y": y, "width": w, "height": h, "size": size, "align": align,
         "color": color}
    if frames is not None:
        c["frames"] = frames
    return c


def build():
    out = []
    # ---- the symbols: one still frame per symbol, then symbol 0's win animation
    faces = []
    for s, (name, plate, ink, figure) in enumerate(SYMBOLS):
        face = {"name": "SymbolFaceOT%d" % s, "frames": 1, "stops": "all",
                "comment": "Symbol %d (%s) standing still: 1 frame." % (s, name),
                "bounds": {"width": CELL, "height": CELL},
                "shapes": [{"type": "rect", "x": 1, "y": 1, "width": CELL - 2, "height": CELL - 2, "radius": 10,
                            "fill": {"gradient": [{"at": 0, "color": plate[0]}, {"at": 1, "color": plate[1]}],
                                     "angle": 90},
                            "stroke": {"color": "#000000", "width": 2}}] + figure,
                "children": [text("name", name, 0, 70, CELL, 22, 15, ink)]}
        out.append(face)
        faces.append(face["name"])
    out.append(rect_symbol("SymbolGlowOT", CELL, CELL, "#FFFFFF", 0.45))
    children = [{"name": "face", "symbol": faces[s], "frames": s + 1} for s in range(len(SYMBOLS))]
    # play1: frames 10 to 17, the bonus symbol blinking under a glow; stop1 (18) rests.
    children.append({"name": "face", "symbol": faces[0], "frames": [10, 18]})
    children.append({"name": "glow", "symbol": "SymbolGlowOT", "frames": [10, 17],
                     "keys": {str(f): {"visible": (f - 10) % 2 == 0} for f in range(10, 18)}})
    out.append({"name": "SymbolOT", "frames": 18,
                "comment": "A reel cell, 96 x 96. Symbol s stands still on frame s + 1 (1 to 9), each 1 frame "
                           "with a stop. play1: frames 10 to 17 (8 frames), the bonus symbol 0 blinking, "
                           "then stop1 (18, stops), where it rests as symbol 0.",
                "stops": list(range(1, 10)) + [18],
                "labels": {"play1": 10, "stop1": 18},
                "children": children})
    # ---- the reel: five cells in the rest layout, the motion-blur clip, the window mask
    # Motion blur: each reel's own strip of symbols (its own order, starting in its own phase)
    # running down the window, smeared, under a shade; 6 frames looping. The strip scrolls in a
    # clip of its own, whose timeline runs on by itself while the motion clip loops.
    for i, (_, plate, _, _) in enumerate(SYMBOLS):
        out.append({"name": "ReelStreakOT%d" % i, "frames": 1, "stops": "all",
                    "shapes": [{"type": "rect", "x": 6, "y": 0, "width": CELL - 12, "height": 30, "radius": 8,
                                "fill": {"color": plate[1], "alpha": 0.8}}]})
    out.append({"name": "ReelShadeOT", "frames": 1, "stops": "all",
                "comment": "The spinning window's shade: dark at the top and the bottom, clear in the middle.",
                "shapes": [{"type": "rect", "x": 0, "y": 0, "width": CELL, "height": 3 * CELL + 2 * GAP,
                            "fill": {"gradient": [{"at": 0, "color": "#000000", "alpha": 0.75},
                                                  {"at": 0.3, "color": "#000000", "alpha": 0.0},
                                                  {"at": 0.7, "color": "#000000", "alpha": 0.0},
                                                  {"at": 1, "color": "#000000", "alpha": 0.75}], "angle": 90}}]})
    for k in range(1, 6):
        order = STRIPS[k - 1]
        cycle = len(order) * PITCH
        column = [{"name": "cell%d" % j, "symbol": "SymbolFaceOT%d" % order[j % len(order)], "y": j * PITCH,
                   "scaleY": 1.12, "alpha": 0.85} for j in range(2 * len(order))]
        out.append({"name": "ReelColumnOT%d" % k, "frames": 1, "stops": "all",
                    "comment": "Reel %d's strip while it spins, twice over so that it wraps: %s." % (
                        k, ", ".join(SYMBOLS[s][0] for s in order)),
                    "children": column})
        shift = cycle / STRIP_FRAMES
        phase = (k - 1) * 2.4 * PITCH
        out.append({"name": "ReelRunOT%d" % k, "frames": STRIP_FRAMES,
                    "comment": "Reel %d's strip running down, %d frames looping (no stop)." % (k, STRIP_FRAMES),
                    "children": [{"name": "column", "symbol": "ReelColumnOT%d" % k,
                                  "keys": {str(f): {"y": round(144 + GAP - cycle + ((f - 1) * shift + phase) % cycle,
                                                               1)}
                                           for f in range(1, STRIP_FRAMES + 1)}}]})
        out.append({"name": "ReelMotionOT%d" % k, "frames": 6, "labels": {"play%d" % k: 1},
                    "comment": "Reel %d's motion blur: 6 frames looping (no stop), from its label play%d: its own "
                               "strip running (ReelRunOT%d) under the window's shade." % (k, k, k),
                    "children": [{"name": "strip", "symbol": "ReelRunOT%d" % k},
                                 {"name": "shade", "symbol": "ReelShadeOT", "y": 144 + GAP}]})
    out.append(rect_symbol("ReelWindowOT", CELL, 3 * CELL + 2 * GAP, "#000000",
                           comment="The reel window's mask: the three rows and the gaps between them."))
    rest = {"el1": 144 + 4 * GAP + 288, "el2": 144 + 3 * GAP + 192, "el3": 144 + 2 * GAP + 96, "el4": 144 + GAP,
            "el5": 48}
    for k in range(1, 6):
        reel = {"name": "ReelOT%d" % k, "frames": 1, "stops": "all",
                "comment": "Reel %d: cells el1 to el5 in the rest layout (el4 top, el3 middle, el2 bottom), "
                           "the motion-blur clip, clipped to its window. 1 frame." % k,
                "mask": "window",
                "children": [{"name": "el%d" % i, "symbol": "SymbolOT", "y": rest["el%d" % i],
                              "visible": i in (2, 3, 4)} for i in range(1, 6)]
                + [{"name": "motion", "symbol": "ReelMotionOT%d" % k,
                    "visible": False},
                   {"name": "window", "symbol": "ReelWindowOT", "y": 144 + GAP}]}
        out.append(reel)
    # ---- lamps
    out.append({"name": "LampBlinkOT", "frames": 8, "stops": [8],
                "comment": "A lamp's blink: 8 frames, lit on 1, 3, 4, 7 and 8, dim on 2, 5 and 6 (2 is where it "
                           "rests once its reel has stopped); stops on 8.",
                "children": [{"name": "light", "symbol": "LampLightOT",
                              "keys": {str(f): {"alpha": 1.0 if f in (1, 3, 4, 7, 8) else 0.25}
                                       for f in range(1, 9)}}]})
    out.append({"name": "LampRightOT", "frames": 8, "stops": [8],
                "comment": "The blink while only the reel on the right spins: as LampBlinkOT, in orange.",
                "children": [{"name": "light", "symbol": "LampLightRightOT",
                              "keys": {str(f): {"alpha": 1.0 if f in (1, 3, 4, 7, 8) else 0.25}
                                       for f in range(1, 9)}}]})
    out.insert(0, rect_symbol("LampLightOT", 10, 3 * CELL + 2 * GAP, "#FFF060"))
    out.insert(0, rect_symbol("LampLightRightOT", 10, 3 * CELL + 2 * GAP, "#FF8020"))
    out.append({"name": "LampOT", "frames": 1, "stops": "all",
                "comment": "A reel lamp: rotateAll and rotateRight; its first frame hides rotateRight.",
                "children": [{"name": "rotateAll", "symbol": "LampBlinkOT"},
                             {"name": "rotateRight", "symbol": "LampRightOT", "visible": False}]})
    # ---- pay lines: lit (1), in play (2), not shown (3)
    line_syms = []
    for n, rows in enumerate(LINES, start=1):
        color = LINE_COLORS[n - 1]
        pts = [[REEL_X0 - 10, ROW_TOP + rows[0] * PITCH + CELL / 2]]
        for r, row in enumerate(rows):
            pts.append([REEL_X0 + r * PITCH + CELL / 2, ROW_TOP + row * PITCH + CELL / 2])
        pts.append([REEL_X0 + 4 * PITCH + CELL + 10, ROW_TOP + rows[4] * PITCH + CELL / 2])
        out.append({"name": "PayLineLitOT%d" % n, "frames": 1, "stops": "all",
                    "shapes": [{"type": "polyline", "points": pts, "stroke": {"color": color, "width": 5}}]})
        out.append({"name": "PayLineFaintOT%d" % n, "frames": 1, "stops": "all",
                    "shapes": [{"type": "polyline", "points": pts, "stroke": {"color": color, "width": 2,
                                                                               "alpha": 0.35}}]})
        out.append({"name": "PayLineOT%d" % n, "frames": 3, "stops": "all", "labels": {"lit": 1, "play": 2,
                                                                                       "off": 3},
                    "comment": "Pay line %d: lit (1), in play (2, faint), not shown (3); 1 frame each, all stop."
                               % n,
                    "children": [{"name": "lit", "symbol": "PayLineLitOT%d" % n, "frames": 1},
                                 {"name": "faint", "symbol": "PayLineFaintOT%d" % n, "frames": 2}]})
        line_syms.append("PayLineOT%d" % n)
    out.append({"name": "PayLinesOT", "frames": 1, "stops": "all",
                "comment": "The nine pay-line overlays, line1 to line9. 1 frame.",
                "children": [{"name": "line%d" % n, "symbol": s} for n, s in enumerate(line_syms, start=1)]})
    # ---- line markers: in play (1), not in play (2), show (3)
    out.append(rect_symbol("MarkerBoxOT", 22, 22, "#FFFFFF"))
    for n in range(1, 10):
        out.append({"name": "LineMarkerOT%d" % n, "frames": 3, "stops": "all", "labels": {"show": 3},
                    "comment": "Line %d's marker: in play (1, its colour), not in play (2, grey), show (3, the "
                               "frame the line display visits first). 1 frame each, all stop." % n,
                    "shape": {"width": 22, "height": 22, "color": LINE_COLORS[n - 1]},
                    "children": [{"name": "grey", "symbol": "MarkerGreyOT", "frames": 2},
                                 text("number", str(n), 0, 2, 22, 18, 14, "#000000")]})
    out.insert(0, rect_symbol("MarkerGreyOT", 22, 22, "#505050"))
    # ---- the credit notice
    notices = [("none", ""), ("add_credit", "ADD CREDIT"), ("change_bet", "CHANGE THE BET"),
               ("change_lines", "CHANGE THE LINES"), ("credit_limit", "CREDIT LIMIT")]
    out.append(rect_symbol("NoticePlateOT", 360, 44, "#000000", 0.75))
    out.append({"name": "NoticeOT", "frames": 5, "stops": "all",
                "labels": {l: i + 1 for i, (l, _) in enumerate(notices)},
                "comment": "The credit notice: none (1, blank), add_credit (2), change_bet (3), change_lines (4), "
                           "credit_limit (5); 1 frame each, all stop.",
                "children": [{"name": "plate", "symbol": "NoticePlateOT", "frames": [2, 5]}]
                + [text("message", t, 0, 10, 360, 30, 22, "#FF4040", frames=i + 1)
                   for i, (_, t) in enumerate(notices) if t]})
    # ---- mascot, steam and fuse
    man = figures.character("ManOT", [("play", 20), ("photo", 20), ("coolUp", 10), ("coolDown", 10)], "#2060A0",
                            "The mascot")
    man[-1]["comment"] = ("The mascot, a drawn figure: play (1-20, idle, 20 frames), photo (21-40, takes a photo, 20 "
                          "frames), coolUp (41-50, raises its arms for a line win, 10 frames), coolDown (51-60, lowers "
                          "them, 10 frames); each stops at its end.")
    out += man
    out.append(rect_symbol("SteamPuffOT", 16, 16, "#E0E0E0", 0.6))
    out.append({"name": "SteamOT", "frames": 13, "stops": [1], "labels": {"stop": 1, "play": 2},
                "comment": "A steam puff: stop (1, still, nothing shown) and play (2-13, one puff rising, 12 "
                           "frames), which runs on into frame 1 and rests there.",
                "children": [{"name": "puff", "symbol": "SteamPuffOT", "frames": [2, 13], "y": 30,
                              "keys": {str(f): {"y": 30 - (f - 2) * 3, "alpha": 1 - (f - 2) / 12}
                                       for f in range(2, 14)}}]})
    out.append(rect_symbol("FireFlameOT", 14, 18, "#FF6000"))
    out.append({"name": "FireOT", "frames": 10, "stops": [1, 2, 10], "labels": {"hide": 1, "show": 2, "play": 3},
                "comment": "The fuse sign: hide (1, nothing shown, the first frame), show (2, lit), play (3-10, "
                           "the flame flaring up, 8 frames, rests on 10 lit). All of 1, 2 and 10 stop.",
                "children": [{"name": "flame", "symbol": "FireFlameOT", "frames": [2, 10],
                              "keys": {str(f): {"scaleY": 1 + ((f - 3) % 3) * 0.3} for f in range(3, 11)}},
                             text("label", "FUSE", -8, 20, 30, 12, 9, "#FFA000", frames=[2, 10])]})
    # ---- the win look of a line's cells: the symbol swelling and shrinking in a gold frame with
    # a spark running round it
    out.append({"name": "WinFrameOT", "frames": 1, "stops": "all",
                "shapes": [{"type": "rect", "x": -4, "y": -4, "width": CELL + 8, "height": CELL + 8, "radius": 14,
                            "stroke": {"color": "#FFC020", "width": 10, "alpha": 0.7}},
                           {"type": "rect", "x": -1, "y": -1, "width": CELL + 2, "height": CELL + 2, "radius": 12,
                            "stroke": {"color": "#FFFFC0", "width": 4}}]})
    out.append({"name": "WinSparkOT", "frames": 1, "stops": "all",
                "shapes": [{"type": "polygon", "points": star(0, 0, 9, 2.5, 4), "fill": "#FFFFFF"},
                           {"type": "ellipse", "x": -3, "y": -3, "width": 6, "height": 6, "fill": "#FFF080"}]})

    def round_the_frame(t):
        d = (t % 1.0) * 4 * CELL
        side, at = int(d // CELL), d % CELL
        return [(at, 0), (CELL, at), (CELL - at, CELL), (0, CELL - at)][side]

    frames = WIN_FRAMES
    out.append({"name": "WinGlowOT", "frames": frames,
                "comment": "A won cell's frame: pulsing, with two sparks running round it; %d frames looping." % frames,
                "children": [{"name": "frame", "symbol": "WinFrameOT",
                              "keys": {str(f): {"alpha": round(0.8 + 0.2 * math.cos(2 * math.pi * (f - 1) / frames),
                                                               2)} for f in range(1, frames + 1)}}]
                + [{"name": "spark%d" % i, "symbol": "WinSparkOT",
                    "keys": {str(f): dict(zip(("x", "y"), (round(v, 1) for v in round_the_frame(
                        (f - 1) / frames + i / 2)))) for f in range(1, frames + 1)}} for i in range(2)]})
    for s in range(len(SYMBOLS)):
        keys = {}
        for f in range(1, frames + 1):
            grow = 1 + 0.08 * math.sin(2 * math.pi * (f - 1) / frames)
            keys[str(f)] = {"scaleX": round(grow, 3), "scaleY": round(grow, 3),
                            "x": round(CELL / 2 * (1 - grow), 2), "y": round(CELL / 2 * (1 - grow), 2)}
        out.append({"name": "WinPulseOT%d" % s, "frames": frames,
                    "comment": "Symbol %d won: swelling and shrinking about its middle, %d frames looping." % (
                        s, frames),
                    "children": [{"name": "face", "symbol": "SymbolFaceOT%d" % s, "keys": keys}]})
    cell_kids = [{"name": "pulse", "symbol": "WinPulseOT%d" % s, "frames": s + 2} for s in range(len(SYMBOLS))]
    cell_kids.append({"name": "glow", "symbol": "WinGlowOT", "frames": [2, len(SYMBOLS) + 1]})
    out.append({"name": "WinCellOT", "frames": len(SYMBOLS) + 1, "stops": "all",
                "labels": dict([("hide", 1)] + [("win%d" % (s + 1), s + 2) for s in range(len(SYMBOLS))]),
                "comment": "A reel cell's win look, 96 x 96: hide (1, nothing shown), then symbol s won on frame s + "
                           "2 (win1 to win9), its face swelling in a pulsing gold frame; all stop.",
                "children": cell_kids})
    out.append({"name": "WinCellsOT", "frames": 1, "stops": "all",
                "comment": "The win looks over the reels' cells: cell<reel><row>, reel 1 to 5 from the left, row 0 "
                           "to 2 from the top. 1 frame.",
                "children": [{"name": "cell%d%d" % (k, row), "symbol": "WinCellOT", "x": REEL_X0 + (k - 1) * PITCH,
                              "y": ROW_TOP + row * PITCH} for k in range(1, 6) for row in range(3)]})
    # ---- the main screen
    kids = [{"name": "sound", "symbol": "SoundChannelOT"}, {"name": "soundVolume", "symbol": "SoundChannelOT"}]
    out.append(rect_symbol("ReelBackOT", 5 * PITCH, 3 * CELL + 2 * GAP + 16, "#081810"))
    kids.append({"name": "reelBack", "symbol": "ReelBackOT", "x": REEL_X0 - 8, "y": ROW_TOP - 8})
    for k in range(1, 6):
        kids.append({"name": "rail%d" % k, "symbol": "ReelOT%d" % k, "x": REEL_X0 + (k - 1) * PITCH, "y": RAIL_Y})
    for k in range(1, 7):
        kids.append({"name": "blink%d" % k, "symbol": "LampOT", "x": REEL_X0 + (k - 1) * PITCH - 13, "y": ROW_TOP})
    kids.append({"name": "winCells", "symbol": "WinCellsOT"})
    kids.append({"name": "lines", "symbol": "PayLinesOT"})
    for n in range(1, 10):
        kids.append({"name": "num%d" % n, "symbol": "LineMarkerOT%d" % n, "x": 2 if n % 2 else 616,
                     "y": ROW_TOP + (n - 1) * 34})
    kids.append({"name": "msgLimit", "symbol": "NoticeOT", "x": 140, "y": 168})
    kids.append({"name": "man", "symbol": "ManOT", "x": 586, "y": 2, "scaleX": 0.5, "scaleY": 0.5})
    kids.append({"name": "steam", "symbol": "SteamOT", "x": 600, "y": 0})
    kids.append({"name": "fire", "symbol": "FireOT", "x": 20, "y": 4})
    main = {"name": "MainGameOT", "frames": 1, "stops": "all",
            "comment": "The main screen, 640 x 480 (1 frame): five reels (window rows at y 30, 142, 254), six "
                       "lamps, the won cells' looks (winCells), nine pay lines and their markers, the credit notice, the mascot with its steam "
                       "and fuse sign, and the two sound channels.",
            "shape": {"width": 640, "height": 480, "color": "#0A3020"}, "children": kids}
    out.append(main)
    return out


SOUNDS = ["button_click", "add_credit", "main_start", "reel_rotation", "reel_stop"] + \
         ["main_line_%d" % n for n in (1, 3, 5, 7, 9)] + ["main_bet", "main_bet_fix", "main_max_bet"] + \
         ["main_win_line_%d" % i for i in range(1, 16)] + ["bonus_music", "big_win_music"] + \
         ["move_num_%d" % i for i in range(4)] + \
         ["bonus_open", "bonus_raise", "bonus_extinguish", "bonus_blow", "bonus_all_open", "move_num_bonus",
          "sbns_open", "sbns_win"]
DURATIONS = {"reel_rotation": 1500, "bonus_music": 2800, "big_win_music": 4000, "main_start": 300,
             "reel_stop": 200, "bonus_blow": 900, "bonus_extinguish": 700,
             "bonus_all_open": 1200, "sbns_win": 1200, "sbns_open": 500, "bonus_open": 400, "bonus_raise": 300,
             "move_num_bonus": 60}


def main():
    with open(ART) as f:
        art = json.load(f)
    made = build()
    # The shell's own symbols stay; everything of the main screen is made afresh.
    # The bonus and super screens come from ostravin_bonus.json, loaded before this file.
    shell = {"SoundChannelOT", "RiskGameOT", "HelpGameOT", "BlueScreenOT", "TabloOT",
             "MsgBoxOT", "Ostravin"}
    art["symbols"] = [s for s in art["symbols"] if s["name"] in shell]
    # The shell's symbols stay; the main screen and its parts are replaced, the main screen last.
    index = next(i for i, s in enumerate(art["symbols"]) if s["name"] == "RiskGameOT")
    art["symbols"][index:index] = made
    known = {s["name"] for s in art["sounds"]}
    for name in SOUNDS:
        if name not in known:
            art["sounds"].append({"name": name, "file": "sounds/ot/%s.wav" % name,
                                  "durationMs": DURATIONS.get(name, 150)})
    for s in art["symbols"]:
        if s["name"] == "SoundChannelOT":
            s["frames"] = 1 + len(SOUNDS)
            s["labels"] = {"none": 1}
            s["sounds"] = {}
            for i, name in enumerate(SOUNDS):
                s["labels"][name] = i + 2
                s["sounds"][str(i + 2)] = name
            s["comment"] = ("Sound channel: one frame per sound label, 1 frame each, every frame stops; none (1) "
                            "is silent, then " + ", ".join("%s (%d)" % (n, i + 2) for i, n in enumerate(SOUNDS))
                            + ".")
        if s["name"] == "Ostravin":
            s["comment"] = ("Machine OT's root: 1 frame (stops). Screens 640 x 480; the strip (40 high) at y 360 "
                            "and the score board (80 high) at y 400, both inside the screens' frame; the frame "
                            "meter top right and the info text over the message screen.")
            for c in s["children"]:
                if c["name"] == "tablo":
                    c["y"] = 400
                if c["name"] == "msgbox":
                    c["y"] = 360
        if s["name"] == "TabloOT":
            for c in s["children"]:
                if c["name"] in ("creditText", "winText"):
                    c["symbol"] = "SlotDigits8"
                if c["name"] == "creditText":
                    c["x"] = 10
                if c["name"] in ("bplLText", "bplLHalfText"):
                    c["x"] = 150
    with open(ART, "w") as f:
        json.dump(art, f, indent=2)
        f.write("\n")
    # The risk screen, the strip and the help pages come from the layout all machines share.
    import slot_screens
    slot_screens.write("OT", ART, "OSTRAVIN")


if __name__ == "__main__":
    main()
