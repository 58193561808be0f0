#!/usr/bin/env python3
"""Writes machine BB's bonus and super screens into ../bramblo_bonus.json: the five numbered
ropes, the mascot tamrik on its places with its breathing belly, the falling banana and the three
hard objects (each its own shape, colour and word), the helmet look, the rising numbers, and the
two boards of the super screen with the pointing mascot.

Every animated symbol is a row of labelled runs; each run stops on its last frame, so a test can
count frames exactly from the comments. The number displays use digits of their own (28 x 40), so
that a centred display moves by whole places. Run it after changing the layout here."""
import json
import math
import os

from ostravin_bonus import ellipse, grad, poly, pose, rect

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "bramblo_bonus.json")

# The game drops the object at x = 128 + 80 (n - 1) for rope n and shows the mascot's place on
# `pos` frame n for the pull and n + 1 for the catch.
ROPE_X0, PITCH = 128, 80          # rope n hangs at x 128 + 80 (n - 1)
MASCOT_X0 = 88                    # pos frame k: the mascot's centre at 88 + 80 (k - 1)
OBJECT_DX, OBJECT_DY = 40, 120    # the object's centre inside its clip
FEET = 350
DIGIT_W, DIGIT_H = 28, 40
BOARD_X = (80, 400)
BOARD_Y, BOARD_W, BOARD_H = 96, 160, 200


def line(points, color, width):
    return {"type": "polyline", "points": points, "stroke": {"color": color, "width": width}}


def text(name, t, x, y, w, size, color, align="center"):
    return {"name": name, "text": t, "x": x, "y": y, "width": w, "height": size + 6, "size": size,
            "align": align, "color": color, "bold": True}


def runs_symbol(name, runs, comment, out, bounds=None):
    """runs: (label, length, pose or None, motion). motion(k, n) places the pose on the run's
    k-th frame (0-based) of n. Every run stops on its last frame."""
    frame = 1
    labels, stops, children = {}, [], []
    for label, length, pose_name, motion in runs:
        first, last = frame, frame + length - 1
        labels[label] = first
        stops.append(last)
        if pose_name:
            c = {"name": "pose", "symbol": pose_name, "frames": [first, last]}
            if motion:
                keys = {str(first + k): motion(k, length) for k in range(length)}
                c.update(keys.pop(str(first)))
                if keys:
                    c["keys"] = keys
            children.append(c)
        frame = last + 1
    s = {"name": name, "frames": frame - 1, "labels": labels, "stops": stops, "children": children,
         "comment": comment}
    if bounds:
        s["bounds"] = bounds
    out.append(s)
    return s


def run_table(runs):
    """'label (first-last)' for a comment."""
    frame, parts = 1, []
    for label, length, _, _ in runs:
        parts.append("%s (%d-%d)" % (label, frame, frame + length - 1) if length > 1 else "%s (%d)" % (label, frame))
        frame += length
    return ", ".join(parts), frame - 1


def bob(amplitude):
    return lambda k, n: {"y": round(-amplitude * math.sin(math.pi * k / max(n - 1, 1)), 1)}


def spin(degrees):
    return lambda k, n: {"rotation": round(degrees * k / max(n - 1, 1), 1)}


def still():
    return None


# ---------------------------------------------------------------- the mascot

FUR, FACE, DARK = "#8A5A2A", "#E8C090", "#3A2410"


def tamrik(arms="down", mouth="smile", helmet=False, extra=None):
    """The monkey, centred on x 0, feet at y 0 (the pos clip puts it on the floor)."""
    s = [ellipse(-30, -90, 60, 64, FUR, DARK),                     # torso
         rect(-26, -30, 18, 30, FUR, DARK, 6), rect(8, -30, 18, 30, FUR, DARK, 6),  # legs
         ellipse(-42, -150, 18, 22, FUR, DARK), ellipse(24, -150, 18, 22, FUR, DARK),  # ears
         ellipse(-30, -160, 60, 56, FUR, DARK),                    # head
         ellipse(-20, -146, 40, 36, FACE),                         # face
         ellipse(-12, -142, 8, 10, "#101010"), ellipse(4, -142, 8, 10, "#101010")]
    if mouth == "smile":
        s.append(line([[-8, -124], [0, -120], [8, -124]], "#601010", 3))
    elif mouth == "open":
        s.append(ellipse(-9, -130, 18, 16, "#601010"))
    elif mouth == "tongue":
        s += [ellipse(-9, -130, 18, 12, "#601010"), ellipse(-5, -124, 10, 14, "#F06080")]
    elif mouth == "ouch":
        s.append(line([[-10, -124], [-4, -128], [2, -124], [8, -128]], "#601010", 3))
    if arms == "down":
        s += [poly([[-28, -80], [-46, -40], [-38, -36], [-22, -70]], FUR, DARK),
              poly([[28, -80], [46, -40], [38, -36], [22, -70]], FUR, DARK)]
    elif arms == "up":    # both hands over the head, to catch
        s += [poly([[-26, -82], [-40, -190], [-30, -192], [-18, -86]], FUR, DARK),
              poly([[26, -82], [40, -190], [30, -192], [18, -86]], FUR, DARK)]
    elif arms == "pull":  # the right hand up on the rope, 40 to the right
        s += [poly([[-28, -80], [-46, -40], [-38, -36], [-22, -70]], FUR, DARK),
              poly([[24, -84], [42, -230], [50, -228], [32, -80]], FUR, DARK),
              ellipse(36, -240, 16, 16, FUR, DARK)]
    elif arms == "point_l":
        s += [poly([[-24, -84], [-90, -110], [-88, -100], [-22, -74]], FUR, DARK),
              poly([[28, -80], [46, -40], [38, -36], [22, -70]], FUR, DARK)]
    elif arms == "point_r":
        s += [poly([[24, -84], [90, -110], [88, -100], [22, -74]], FUR, DARK),
              poly([[-28, -80], [-46, -40], [-38, -36], [-22, -70]], FUR, DARK)]
    elif arms == "cheer":
        s += [poly([[-26, -82], [-60, -170], [-50, -176], [-18, -86]], FUR, DARK),
              poly([[26, -82], [60, -170], [50, -176], [18, -86]], FUR, DARK)]
    if helmet:  # a red hard hat with a white band
        s += [poly([[-34, -150], [-30, -176], [0, -188], [30, -176], [34, -150]], "#D02020", "#500000"),
              rect(-40, -154, 80, 8, "#F0F0F0", "#500000", 3)]
    if extra:
        s += extra
    return s


def stars():
    out = []
    for k in range(5):
        a = 2 * math.pi * k / 5
        cx, cy = round(40 * math.cos(a)), round(-200 + 12 * math.sin(a))
        out.append(poly([[cx, cy - 8], [cx + 3, cy - 2], [cx + 9, cy - 2], [cx + 4, cy + 2], [cx + 6, cy + 8],
                         [cx, cy + 4], [cx - 6, cy + 8], [cx - 4, cy + 2], [cx - 9, cy - 2], [cx - 3, cy - 2]],
                        "#FFE040", "#806000"))
    return out


def build():
    out = []
    # ---- digits: 28 x 40 cells, the frames of the shared digit (d + 1, blank 11, "?" 12)
    glyphs = [{"name": "glyph", "text": str(d), "frames": d + 1, "width": DIGIT_W, "height": DIGIT_H, "size": 34,
               "align": "center", "color": "#FFF060", "bold": True} for d in range(10)]
    glyphs.append({"name": "glyph", "text": "?", "frames": 12, "width": DIGIT_W, "height": DIGIT_H, "size": 34,
                   "align": "center", "color": "#FF6060", "bold": True})
    out.append({"name": "DigitBB", "frames": 12, "stops": "all", "labels": {"blank": 11, "question": 12},
                "bounds": {"width": DIGIT_W, "height": DIGIT_H}, "children": glyphs,
                "comment": "A large digit, 28 x 40: digit d on frame d + 1 (1-10), blank on 11, a red question "
                           "mark on 12; 12 frames, every frame stops."})
    for n in (2, 3):
        out.append({"name": "Digits%dBB" % n, "frames": 1, "stops": "all",
                    "bounds": {"width": DIGIT_W * n, "height": DIGIT_H},
                    "children": [{"name": "num%d" % p, "symbol": "DigitBB", "x": DIGIT_W * (n - p)}
                                 for p in range(1, n + 1)],
                    "comment": "%d places of 28 x 40, num1 the rightmost; 1 frame (stops)." % n})

    # ---- ropes
    out.append(pose("RopeCordBB", [line([[0, 0], [0, 110]], "#C8A060", 6), line([[0, 0], [0, 110]], "#7A5A30", 2),
                                   ellipse(-9, 104, 18, 22, "#E0B070", "#5A3A10")]))
    out.append(pose("RopeCordPullBB", [line([[0, 0], [0, 130]], "#C8A060", 6), line([[0, 0], [0, 130]], "#7A5A30", 2),
                                       ellipse(-9, 124, 18, 22, "#E0B070", "#5A3A10")]))
    out.append(pose("RopeCordPull2BB", [line([[0, 0], [0, 150]], "#C8A060", 6), line([[0, 0], [0, 150]], "#7A5A30", 2),
                                        ellipse(-9, 144, 18, 22, "#E0B070", "#5A3A10")]))
    swing = lambda k, n: {"rotation": round(8 * math.sin(2 * math.pi * k / n), 1)}
    rope_runs = [("swing", 96, "RopeCordBB", swing), ("pull", 1, "RopeCordPullBB", None),
                 ("pulled1", 1, "RopeCordPull2BB", None), ("pulled2", 1, "RopeCordPull2BB", lambda k, n: {"y": 8})]
    table, total = run_table(rope_runs)
    runs_symbol("RopeBB", rope_runs,
                "A rope, hanging from its top at 0, 0, 150 high at most: %s; the pull and the two frames after it "
                "stretch the rope; every run stops on its last frame. %d frames." % (table, total), out,
                {"x": -20, "y": 0, "width": 40, "height": 170})

    # ---- the mascot on its places
    mascot_runs = []
    poses = {}
    for helmet in (False, True):
        f = "F" if helmet else ""
        looks = [("blink", 8, dict(mouth="smile", extra=[rect(-14, -146, 28, 6, FUR)]), None),
                 ("pull", 64, dict(arms="pull", mouth="open"), lambda k, n: {"y": round(12 * math.sin(math.pi * k / (n - 1)), 1)}),
                 ("swal", 12, dict(arms="up", mouth="open"), bob(6)),
                 ("blow", 16, dict(mouth="ouch", extra=stars()[:2]), lambda k, n: {"x": round(6 * math.sin(k * 1.7), 1)}),
                 ("tongue", 20, dict(mouth="tongue"), bob(4)),
                 ("rotate-cw", 24, dict(), spin(20)),
                 ("rotate-ccw", 24, dict(), spin(-20))]
        for label, length, kw, motion in looks:
            name = "Tamrik%s%sBB" % (label.replace("-", "").capitalize(), f)
            poses[name] = tamrik(helmet=helmet, **kw)
            mascot_runs.append((label + f, length, name, motion))
    poses["TamrikStarsBB"] = tamrik(mouth="ouch", extra=stars())
    mascot_runs.append(("stars", 24, "TamrikStarsBB", spin(8)))
    for name, shapes in poses.items():
        out.append(pose(name, shapes))
    table, total = run_table(mascot_runs)
    runs_symbol("TamrikBonusBB", mascot_runs,
                "The mascot tamrik of the bonus screen, centred on x 0 with its feet at y 0: %s. The runs "
                "ending in F wear the red hard hat (the helmet). pull lasts 64 frames (the rope follows it at "
                "16, 32, 40 and 56); every run stops on its last frame. %d frames." % (table, total), out)
    out.append(pose("BellyBB", [ellipse(-16, -78, 32, 34, "#C89060")]))
    runs_symbol("BellyRunsBB", [("hide", 1, None, None), ("breath", 40, "BellyBB",
                                                           lambda k, n: {"scaleY": round(1 + 0.12 * math.sin(math.pi * k / (n - 1)), 3)})],
                "The mascot's breathing belly: hide (1, nothing), breath (2-41, swelling and back); every run stops "
                "on its last frame. 41 frames.", out)
    places = {str(k): {"x": MASCOT_X0 + PITCH * (k - 1)} for k in range(2, 7)}
    out.append({"name": "PosBB", "frames": 6, "stops": "all", "labels": {},
                "children": [{"name": "tamrik", "symbol": "TamrikBonusBB", "x": MASCOT_X0, "y": FEET,
                              "keys": places},
                             {"name": "body", "symbol": "BellyRunsBB", "x": MASCOT_X0, "y": FEET,
                              "keys": places}],
                "comment": "The mascot's places: frame k (1-6, each stops) stands it at x %d + %d (k - 1): frame n "
                           "is the pull under rope n (its right hand 40 to the right, on the rope), frame n + 1 "
                           "the catch for rope n (under the falling object). Children tamrik and body." %
                           (MASCOT_X0, PITCH)})
    del out[-1]["labels"]

    # ---- the falling objects
    cx, cy = OBJECT_DX, OBJECT_DY

    def around(shapes):
        moved = []
        for s in shapes:
            s = dict(s)
            if "points" in s:
                s["points"] = [[p[0] + cx, p[1] + cy] for p in s["points"]]
            else:
                s["x"] += cx
                s["y"] += cy
            moved.append(s)
        return moved

    objects = [
        ("banan", "BANANA", "#FFE040", around([poly([[-30, -10], [-20, 4], [0, 10], [20, 4], [30, -10], [26, -16],
                                                     [10, -6], [-10, -6], [-26, -16]], "#FFE040", "#806000"),
                                               rect(-34, -18, 8, 8, "#604000")])),
        ("anvil", "ANVIL", "#A0A8B0", around([poly([[-34, -16], [30, -16], [40, -8], [14, -4], [10, 8], [20, 18],
                                                    [-20, 18], [-10, 8], [-14, -4], [-34, -8]], "#50585F", "#101418")])),
        ("brick", "BRICK", "#F08050", around([rect(-30, -14, 60, 28, "#B03A20", "#401000", 2),
                                              line([[-30, 0], [30, 0]], "#E0C0A0", 2),
                                              line([[0, -14], [0, 0]], "#E0C0A0", 2)])),
        ("coconut", "COCONUT", "#C09060", around([ellipse(-20, -20, 40, 38, "#5A3A1A", "#201000"),
                                                  ellipse(-8, -10, 6, 6, "#201000"), ellipse(2, -10, 6, 6, "#201000"),
                                                  ellipse(-3, -2, 6, 6, "#201000")])),
    ]
    fall_runs = [("hide", 1, None, None)]
    for label, word, color, shapes in objects:
        name = "Fall%sBB" % label.capitalize()
        out.append(pose(name, shapes, [text("word", word, cx - 50, cy + 22, 100, 13, color)]))
        fall_runs.append((label, 8, name, spin(45 if label != "banan" else 30)))
    table, total = run_table(fall_runs)
    runs_symbol("FallBB", fall_runs,
                "The falling object, drawn round (%d, %d) inside its clip (the game moves the clip): %s; each "
                "object turns a little over its run and is named under it; every run stops on its last frame (the "
                "game plays it again while it falls). %d frames." % (cx, cy, table, total), out)

    # ---- the bonus screen
    out.insert(0, pose("BonusWallBB", [rect(0, 0, 640, 360, grad("#2E5A1E", "#10260A")),
                                       rect(0, 0, 640, 14, "#5A3A1A"), rect(0, FEET, 640, 10, "#3A2A0A"),
                                       rect(520, 60, 112, 150, {"color": "#000000", "alpha": 0.35}, "#A0C080", 6),
                                       poly([[540, 100], [556, 96], [572, 100], [568, 106], [544, 106]], "#FFE040"),
                                       rect(544, 150, 24, 12, "#B03A20")],
                       [text("title", "PULL A ROPE", 520, 68, 112, 14, "#FFF0A0"),
                        text("win", "BANANA = WIN", 520, 110, 112, 11, "#FFE040"),
                        text("hit", "HARD = HIT", 520, 170, 112, 11, "#F08050"),
                        text("helm", "HAT SAVES 1", 520, 186, 112, 11, "#F0F0F0")]))
    children = [{"name": "wall", "symbol": "BonusWallBB"}]
    for n in range(1, 6):
        x = ROPE_X0 + PITCH * (n - 1)
        children.append({"name": "rope%d" % n, "symbol": "RopeBB", "x": x, "y": 14})
        children.append({"name": "ropeNo%d" % n, "text": str(n), "x": x - 12, "y": 22, "width": 24, "height": 20,
                         "size": 14, "align": "center", "color": "#FFFFFF", "bold": True})
    for n in range(1, 6):
        x = ROPE_X0 + PITCH * (n - 1) + OBJECT_DX - DIGIT_W
        children.append({"name": "prize%d" % n, "symbol": "Digits2BB", "x": x, "y": 160})
    children += [{"name": "pos", "symbol": "PosBB"}, {"name": "prize", "symbol": "FallBB", "y": -96}]
    out.append({"name": "BonusGameBB", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine BB's bonus screen, 640 x 360 over the strip: ropes rope1 to rope5 (hanging from "
                           "x 128 + 80 (n - 1), y 14, numbered), two-place prize displays prize1 to prize5 "
                           "(28 x 40 cells, rising from y 240 to rest at 160), the mascot's places pos (with "
                           "pos.tamrik and pos.body) and the falling object prize. 1 frame."})

    # ---- the super screen
    out.append(pose("BoardFrontBB", [rect(0, 0, BOARD_W, BOARD_H, grad("#3A6AD0", "#1A3A80"), "#0A1A40", 10),
                                     rect(12, 12, BOARD_W - 24, BOARD_H - 24, {"color": "#FFFFFF", "alpha": 0.1},
                                          "#A0C0FF", 8)],
                    [text("mark", "?", 0, 50, BOARD_W, 72, "#FFFFFF")]))
    out.append(pose("BoardWinBB", [rect(0, 0, BOARD_W, BOARD_H, grad("#FFE070", "#C08010"), "#603000", 10),
                                   rect(18, 72, BOARD_W - 36, 56, "#3A2008", "#603000", 8)],
                    [text("word", "WIN", 0, 24, BOARD_W, 26, "#603000"),
                     text("times", "x BET", 0, 150, BOARD_W, 18, "#603000")]))
    out.append(pose("BoardLoseBB", [rect(0, 0, BOARD_W, BOARD_H, grad("#707070", "#303030"), "#101010", 10),
                                    line([[30, 40], [80, 100], [60, 130], [120, 170]], "#101010", 4)],
                    [text("word", "EMPTY", 0, 84, BOARD_W, 26, "#E0E0E0")]))
    turn = lambda k, n: {"scaleX": round(abs(math.cos(math.pi * k / (n - 1))), 3), "x": round(BOARD_W / 2 * (1 - abs(math.cos(math.pi * k / (n - 1)))), 1)}
    board_runs = [("front", 1, "BoardFrontBB", None), ("win", 15, "BoardFrontBB", turn), ("stop", 1, "BoardWinBB", None),
                  ("lose", 15, "BoardFrontBB", turn), ("stop2", 1, "BoardLoseBB", None),
                  ("stopE", 1, "BoardWinBB", None), ("stop2E", 1, "BoardLoseBB", None)]
    table, total = run_table(board_runs)
    s = runs_symbol("BoardBB", board_runs,
                    "A board, 160 x 200: %s. win and lose turn the board over and stop on the frame after their "
                    "run, labelled stop (the prize side) or stop2 (the empty side), reached 15 frames after "
                    "the label is played; "
                    "stopE and stop2E are the final pictures, shown still; every run stops on its last frame. "
                    "%d frames." % (table, total), out, {"width": BOARD_W, "height": BOARD_H})
    s["stops"] = [1, 17, 33, 34, 35]
    # The turn runs stop on the frame after them (stop / stop2), where the prize or the loss shows.
    assert s["labels"] == {"front": 1, "win": 2, "stop": 17, "lose": 18, "stop2": 33, "stopE": 34, "stop2E": 35}
    sp = {}
    for helmet in (False, True):
        f = "F" if helmet else ""
        for side in ("", "_m"):
            left = side == ""
            for base, kw, length, motion in (
                    ("finger", dict(arms="point_l" if left else "point_r"), 1, None),
                    ("win", dict(arms="cheer", mouth="open"), 30, bob(14)),
                    ("lose", dict(arms="down", mouth="ouch"), 30, lambda k, n: {"x": round(4 * math.sin(k), 1)}),
                    ("cry", dict(arms="down", mouth="ouch",
                                 extra=[ellipse(-16 if left else 8, -132, 8, 12, "#60A0FF"),
                                        ellipse(-16 if left else 8, -112, 6, 10, "#60A0FF")]), 24, bob(3))):
                name = "Tamrik%s%s%sSuperBB" % (base.capitalize(), f, "M" if side else "")
                kw = dict(kw)
                if base in ("win", "lose", "cry"):
                    look = -1 if left else 1
                    kw["extra"] = kw.get("extra", []) + [ellipse(-12 + 4 * look, -142, 8, 10, "#FFFFFF")]
                sp[name] = (base + f + side, length, motion, tamrik(helmet=helmet, **kw))
    runs = []
    for name, (label, length, motion, shapes) in sp.items():
        out.append(pose(name, shapes))
        runs.append((label, length, name, motion))
    table, total = run_table(runs)
    runs_symbol("TamrikSuperBB", runs,
                "The mascot tamrik of the super screen, between the boards (centred on x 0, feet at y 0): %s. F: "
                "with the red hard hat; _m: turned to the right board; finger points (1 frame), win cheers, lose "
                "flinches, cry weeps; every run stops on its last frame. %d frames." % (table, total), out)
    out.insert(0, pose("SuperWallBB", [rect(0, 0, 640, 360, grad("#1E3A6A", "#0A1428")),
                                       rect(0, FEET, 640, 10, "#3A2A0A")],
                       [text("title", "CHOOSE A BOARD", 0, 18, 640, 24, "#C0E0FF"),
                        text("left", "LEFT", BOARD_X[0], BOARD_Y + BOARD_H + 8, BOARD_W, 16, "#C0E0FF"),
                        text("right", "RIGHT", BOARD_X[1], BOARD_Y + BOARD_H + 8, BOARD_W, 16, "#C0E0FF")]))
    children = [{"name": "wall", "symbol": "SuperWallBB"}]
    for s in range(2):
        children.append({"name": "tablo%d" % (s + 1), "symbol": "BoardBB", "x": BOARD_X[s], "y": BOARD_Y})
    for s in range(2):
        children.append({"name": "prize%d" % (s + 1), "symbol": "Digits3BB",
                         "x": BOARD_X[s] + (BOARD_W - 3 * DIGIT_W) // 2, "y": BOARD_Y + 80})
    children.append({"name": "tamrik", "symbol": "TamrikSuperBB", "x": 320, "y": FEET})
    out.append({"name": "SuperGameBB", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine BB's super screen, 640 x 360 over the strip: boards tablo1 (left, x 80) and "
                           "tablo2 (right, x 400) at y 96, three-place centred prize displays prize1 and prize2 "
                           "(28 x 40 cells) on them, and the mascot tamrik between them. 1 frame."})
    return out


def main():
    # The bonus and super games' own sounds; tools/machine_art.py puts them on BB's sound channel.
    sounds = [("bonus_hit", 400), ("bonus_eat", 500), ("sbns_music", 1500), ("sbns_lose", 900)]
    art = {"format": 1,
           "sounds": [{"name": n, "file": "sounds/bb/%s.wav" % n, "durationMs": d} for n, d in sounds],
           "comment": "Machine BB's bonus and super screens, written by tools/bramblo_bonus.py. The bonus values "
                      "fit two places (the dev server draws at most 99 total bets), the super prize three (at most "
                      "999); a wider number shows \"?\" in every place.",
           "symbols": build()}
    with open(OUT, "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
