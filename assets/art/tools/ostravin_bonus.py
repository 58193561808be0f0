#!/usr/bin/env python3
"""Writes machine OT's bonus and super screens into ../ostravin_bonus.json: the four safes with
their contents, the figures, the prize displays, the two doors with the cat and the losing
figure, lamps, glints, plates and hearts.

Every animated symbol is a row of labelled runs; each run shows one drawn pose that moves,
blinks or grows over the run's frames and stops on the run's last frame, so a test can count
frames exactly from the comments. Run it after changing the layout here."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "ostravin_bonus.json")

SAFE_X0, SAFE_PITCH, SAFE_Y = 96, 112, 120   # safe i at x = 96 + 112 i
MAN_X0 = 336                                 # the game puts the figure at 336 + 112 i
DOOR_X0, DOOR_PITCH, DOOR_Y = 112, 320, 144  # door s at x = 112 + 320 s; the game puts `man` at -16 + 320 s
DOOR_W, DOOR_H = 160, 208


def rect(x, y, w, h, fill, stroke=None, radius=0, alpha=None):
    r = {"type": "rect", "x": x, "y": y, "width": w, "height": h, "fill": fill}
    if radius:
        r["radius"] = radius
    if stroke:
        r["stroke"] = {"color": stroke, "width": 2}
    if alpha is not None:
        r["alpha"] = alpha
    return r


def ellipse(x, y, w, h, fill, stroke=None):
    e = {"type": "ellipse", "x": x, "y": y, "width": w, "height": h, "fill": fill}
    if stroke:
        e["stroke"] = {"color": stroke, "width": 2}
    return e


def poly(points, fill, stroke=None):
    p = {"type": "polygon", "points": points, "fill": fill}
    if stroke:
        p["stroke"] = {"color": stroke, "width": 2}
    return p


def grad(a, b, angle=90):
    return {"gradient": [{"at": 0, "color": a}, {"at": 1, "color": b}], "angle": angle}


def label_text(name, t, x, y, w, size, color):
    return {"name": name, "text": t, "x": x, "y": y, "width": w, "height": size + 6, "size": size,
            "align": "center", "color": color, "bold": True}


def pose(name, shapes, children=None, comment=None):
    s = {"name": name, "frames": 1, "stops": "all", "shapes": shapes}
    if children:
        s["children"] = children
    if comment:
        s["comment"] = comment
    return s


def runs_symbol(name, runs, comment, out, bounds=None):
    """runs: (label, length, pose or None, motion, end label). motion(k, n) gives the placement
    of the pose on the run's k-th frame (0-based) of n. Every run stops on its last frame; an end
    label names that last frame."""
    frame = 1
    labels, stops, children = {}, [], []
    for label, length, pose_name, motion, end in runs:
        first, last = frame, frame + length - 1
        labels[label] = first
        if end:
            if length < 2:
                raise ValueError("an end label needs a run of two frames at least")
            labels[end] = last
        stops.append(last)
        if pose_name:
            c = {"name": "pose", "symbol": pose_name, "frames": [first, last]}
            if motion:
                keys = {}
                for k in range(length):
                    keys[str(first + k)] = motion(k, length)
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


def bob(amplitude):
    return lambda k, n: {"y": round(-amplitude * (1 - abs(2 * k / max(n - 1, 1) - 1)), 1)}


def blink():
    return lambda k, n: {"visible": k % 2 == 0 or k == n - 1}


def grow():
    return lambda k, n: {"scaleX": round(0.4 + 0.6 * k / max(n - 1, 1), 3),
                         "scaleY": round(0.4 + 0.6 * k / max(n - 1, 1), 3)}


def rise(dy):
    return lambda k, n: {"y": round(-dy * k / max(n - 1, 1), 1)}


def fade_out():
    return lambda k, n: {"alpha": round(1 - k / max(n, 1), 3)}


def figure(body, hat, mark=None, arm_up=False, fuse=False):
    """A stick figure 64 wide, 112 high, feet at y 112."""
    shapes = [ellipse(20, 0, 24, 24, "#F0C8A0", "#603000"),
              rect(24, -4, 16, 8, hat),
              rect(16, 24, 32, 48, body, "#202020", 6),
              rect(18, 72, 10, 40, "#303060"), rect(36, 72, 10, 40, "#303060")]
    if arm_up:
        shapes.append(poly([[48, 30], [64, 4], [68, 8], [52, 38]], body, "#202020"))
    else:
        shapes.append(poly([[48, 30], [66, 52], [62, 56], [46, 38]], body, "#202020"))
    shapes.append(poly([[16, 30], [0, 52], [4, 56], [18, 38]], body, "#202020"))
    if fuse:  # the extinguisher on his back
        shapes += [rect(2, 26, 12, 36, "#E02020", "#600000", 4), rect(4, 20, 8, 6, "#202020")]
    if mark:
        shapes += mark
    return shapes


def build():
    out = []
    sounds = ["bonus_open", "bonus_raise", "bonus_extinguish", "bonus_blow", "bonus_all_open",
              "move_num_bonus", "sbns_open", "sbns_win"]
    # ---- bonus screen --------------------------------------------------------------------
    out.append(pose("SafeClosedOT", [rect(0, 0, 96, 128, grad("#8090A0", "#404858"), "#101820", 6),
                                     ellipse(30, 46, 36, 36, "#C0C8D0", "#202830"),
                                     rect(46, 50, 4, 28, "#202830"), rect(84, 20, 6, 24, "#202830"),
                                     rect(84, 84, 6, 24, "#202830")]))
    out.append(pose("SafeGlintOT", [poly([[10, 10], [30, 10], [12, 60]], {"color": "#FFFFFF", "alpha": 0.7})]))
    out.append(pose("SafeOpenOT", [rect(0, 0, 96, 128, {"color": "#000000", "alpha": 0.0}, "#101820", 6),
                                   rect(-30, 0, 30, 128, grad("#606C78", "#30363F", 0), "#101820", 4)]))
    out.append(pose("SafeBlownOT", [rect(0, 0, 96, 128, {"color": "#201008", "alpha": 0.4}, "#402010", 6),
                                    poly([[0, 0], [30, 14], [18, 40], [0, 30]], "#303030"),
                                    poly([[96, 90], [70, 110], [80, 128], [96, 128]], "#303030")]))
    runs_symbol("SafeOT", [
        ("close", 1, "SafeClosedOT", None, None),
        ("blink", 8, "SafeClosedOT", None, None),
        ("open", 8, "SafeClosedOT", lambda k, n: {"scaleX": round(1 - 0.1 * k, 2)}, "openStop"),
        ("opened", 8, "SafeOpenOT", lambda k, n: {"alpha": round(0.5 + 0.5 * k / (n - 1), 2)}, "openedEnd"),
        ("blow", 1, "SafeBlownOT", None, None),
    ], "A safe, 96 x 128: close (1), blink (2-9, a glint runs over the door), open (10-17, the door "
       "swings; openStop on 17), opened (18-25, the open safe; openedEnd on 25), blow (26, the blown "
       "safe); every run stops on its last frame. 26 frames.", out, {"width": 96, "height": 128})
    safe = out[-1]
    safe["children"].append({"name": "glint", "symbol": "SafeGlintOT", "frames": [2, 8],
                             "keys": {str(f): {"x": (f - 2) * 10} for f in range(3, 9)}})
    contents = [
        ("dynamite", 8, pose("ItemDynamiteOT", [rect(28, 40, 12, 50, "#E02020", "#600000"),
                                               rect(42, 40, 12, 50, "#E02020", "#600000"),
                                               rect(56, 40, 12, 50, "#E02020", "#600000"),
                                               poly([[48, 40], [52, 20], [56, 22], [50, 40]], "#404040"),
                                               ellipse(50, 10, 12, 12, "#FFD000")],
                                   [label_text("word", "TNT", 16, 96, 64, 12, "#FFFFFF")]), blink(), "dynamiteStop"),
        ("goblet", 6, pose("ItemGobletOT", [poly([[22, 30], [74, 30], [62, 70], [34, 70]], "#FFD700", "#805000"),
                                           rect(44, 70, 8, 20, "#FFD700"), rect(30, 90, 36, 8, "#FFD700", "#805000")],
                                 [label_text("word", "GOBLET", 8, 100, 80, 11, "#FFE080")]), grow(), None),
        ("gold", 6, pose("ItemGoldOT", [rect(18, 74, 60, 20, "#FFC000", "#806000", 3),
                                       rect(26, 54, 44, 20, "#FFD040", "#806000", 3),
                                       rect(34, 34, 28, 20, "#FFE070", "#806000", 3)],
                             [label_text("word", "GOLD", 8, 100, 80, 11, "#FFE080")]), grow(), None),
        ("book", 1, pose("ItemBookOT", [rect(20, 40, 56, 54, "#2050C0", "#101840", 3),
                                       rect(26, 46, 44, 6, "#E0E0FF")],
                             [label_text("word", "BOOK", 8, 100, 80, 11, "#C0D0FF")]), None, None),
        ("bottle", 1, pose("ItemBottleOT", [rect(36, 50, 24, 44, "#20A040", "#104020", 6),
                                           rect(42, 30, 12, 22, "#20A040", "#104020")],
                               [label_text("word", "BOTTLE", 8, 100, 80, 11, "#C0FFC0")]), None, None),
        ("foam", 6, pose("ItemFoamOT", [ellipse(14, 40, 40, 34, "#FFFFFF"), ellipse(40, 30, 44, 40, "#F0F8FF"),
                                       ellipse(26, 60, 48, 34, "#E8F0FF")],
                             [label_text("word", "FOAM", 8, 100, 80, 11, "#FFFFFF")]), grow(), None),
    ]
    for _, _, p, _, _ in contents:
        out.append(p)
    runs_symbol("SafeItemOT", [(lab, n, p["name"], m, end) for lab, n, p, m, end in contents],
                "A safe's contents, 96 x 128: dynamite (1-8, its fuse burning; dynamiteStop on 8), goblet "
                "(9-14, growing), gold (15-20, growing), book (21, still), bottle (22, still), foam (23-28, "
                "growing); every run stops on its last frame. 28 frames.", out)
    man_runs = [
        ("hide", 1, None, None, None),
        ("punch", 12, "BonusManPunchOT", bob(10), None),
        ("punchF", 12, "BonusManPunchFOT", bob(10), None),
        ("extinguish", 12, "BonusManExtOT", blink(), "extinguishEnd"),
        ("blow", 10, "BonusManBlowOT", lambda k, n: {"x": -k}, "blowEnd"),
        ("explode", 12, "BonusManExplodeOT", grow(), None),
        ("smile", 12, "BonusManSmileOT", bob(6), None),
        ("smileF", 12, "BonusManSmileFOT", bob(6), None),
    ]
    dx = SAFE_X0 - MAN_X0 + 16
    out.append(pose("BonusManPunchOT", [dict(s, **{}) for s in offset(figure("#3070D0", "#202020", arm_up=True), dx, 200)]))
    out.append(pose("BonusManPunchFOT", offset(figure("#3070D0", "#202020", arm_up=True, fuse=True), dx, 200)))
    out.append(pose("BonusManExtOT", offset(figure("#3070D0", "#202020", fuse=True) +
                                           [ellipse(60, 20, 40, 30, "#FFFFFF")], dx, 200)))
    out.append(pose("BonusManBlowOT", offset(figure("#3070D0", "#202020") +
                                            [ellipse(56, 0, 30, 30, "#FF8000")], dx, 200)))
    out.append(pose("BonusManExplodeOT", offset(figure("#202020", "#202020") +
                                               [poly([[0, 0], [40, 20], [64, 0], [50, 40], [80, 60], [40, 56],
                                                      [20, 90], [16, 50], [-16, 40], [10, 24]], "#FF6000", "#FFE000")],
                                               dx, 200)))
    out.append(pose("BonusManSmileOT", offset(figure("#3070D0", "#202020", arm_up=True,
                                                     mark=[poly([[26, 14], [38, 14], [32, 20]], "#A00000")]), dx, 200)))
    out.append(pose("BonusManSmileFOT", offset(figure("#3070D0", "#202020", arm_up=True, fuse=True,
                                                      mark=[poly([[26, 14], [38, 14], [32, 20]], "#A00000")]), dx, 200)))
    runs_symbol("BonusManOT", man_runs,
                "The acting figure of the bonus screen, drawn over safe 0 when placed at x 336 (the game moves "
                "it by 112 per safe): hide (1, nothing), punch (2-13), punchF (14-25, with the extinguisher), "
                "extinguish (26-37; extinguishEnd on 37), blow (38-47; blowEnd on 47), explode (48-59), smile "
                "(60-71), smileF (72-83); every run stops on its last frame. 83 frames.", out)
    wait_runs = [
        ("drive2", 20, "ManWaitDriveOT", lambda k, n: {"x": round(20 * (1 - abs(2 * k / (n - 1) - 1)), 1)}, None),
        ("drive2F", 20, "ManWaitDriveFOT", lambda k, n: {"x": round(20 * (1 - abs(2 * k / (n - 1) - 1)), 1)}, None),
        ("scratch", 15, "ManWaitScratchOT", bob(4), None),
        ("scratchF", 15, "ManWaitScratchFOT", bob(4), None),
        ("win", 20, "ManWaitWinOT", bob(16), None),
        ("winF", 20, "ManWaitWinFOT", bob(16), None),
        ("hide", 1, None, None, None),
    ]
    cart = [rect(-8, 84, 80, 20, "#A06020", "#402000", 4), ellipse(-4, 98, 18, 18, "#202020"),
            ellipse(50, 98, 18, 18, "#202020")]
    out.append(pose("ManWaitDriveOT", offset(figure("#D08020", "#802000") + cart, 20, 220)))
    out.append(pose("ManWaitDriveFOT", offset(figure("#D08020", "#802000", fuse=True) + cart, 20, 220)))
    out.append(pose("ManWaitScratchOT", offset(figure("#D08020", "#802000", arm_up=True), 20, 220)))
    out.append(pose("ManWaitScratchFOT", offset(figure("#D08020", "#802000", arm_up=True, fuse=True), 20, 220)))
    out.append(pose("ManWaitWinOT", offset(figure("#D08020", "#FFD700", arm_up=True), 20, 220)))
    out.append(pose("ManWaitWinFOT", offset(figure("#D08020", "#FFD700", arm_up=True, fuse=True), 20, 220)))
    runs_symbol("BonusManWaitOT", wait_runs,
                "The waiting figure of the bonus screen, at the left edge: drive2 (1-20, driving its cart to and "
                "fro), drive2F (21-40), scratch (41-55), scratchF (56-70), win (71-90, jumping), winF (91-110), "
                "hide (111, nothing); F runs carry the extinguisher; every run stops on its last frame. 111 frames.",
                out)
    out.append({"name": "ShadowOT", "frames": 2, "stops": "all", "labels": {"on": 1, "off": 2},
                "comment": "The screens' overlay: on (1, a dark band over the floor while waiting), off (2, "
                           "nothing); both stop.",
                "children": [{"name": "band", "symbol": "ShadowBandOT", "frames": 1}]})
    out.insert(len(out) - 1, pose("ShadowBandOT", [rect(0, 300, 640, 60, {"color": "#000000", "alpha": 0.35})]))
    children = [{"name": "wall", "symbol": "BonusWallOT"}]
    out.insert(0, pose("BonusWallOT", [rect(0, 0, 640, 360, grad("#5A3A20", "#2A1A0C")),
                                       rect(0, 300, 640, 60, "#3A2A1A")],
                       [label_text("title", "OPEN THE SAFES", 0, 16, 640, 24, "#FFE0A0")]))
    for i in range(4):
        x = SAFE_X0 + SAFE_PITCH * i
        children.append({"name": "item%d" % (i + 1), "symbol": "SafeItemOT", "x": x, "y": SAFE_Y})
        children.append({"name": "safe%d" % (i + 1), "symbol": "SafeOT", "x": x, "y": SAFE_Y})
    for i in range(4):
        x = SAFE_X0 + SAFE_PITCH * i + 34
        children.append({"name": "prize%d" % (i + 1), "symbol": "SlotDigits2", "x": x, "y": 304})
    children += [{"name": "shadow", "symbol": "ShadowOT"},
                 {"name": "manWait", "symbol": "BonusManWaitOT"},
                 {"name": "man", "symbol": "BonusManOT", "x": MAN_X0}]
    out.append({"name": "BonusGameOT", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine OT's bonus screen, 640 x 360 over the strip: safes safe1 to safe4 (x 96 + 112 i, "
                           "y 120) over their contents item1 to item4, two-place prize displays prize1 to prize4 "
                           "(their top at 304 at rest), shadow, manWait and man. 1 frame."})
    # ---- super screen --------------------------------------------------------------------
    out.append(pose("SuperWallOT", [rect(0, 0, 640, 360, grad("#30204A", "#100818")),
                                    rect(0, 352, 640, 8, "#504060")],
                    [label_text("title", "CHOOSE A DOOR", 0, 16, 640, 24, "#E0C0FF")]))
    out.append(pose("SuperLintelOT", [rect(0, 0, 640, DOOR_Y, grad("#30204A", "#281A3C")),
                                      rect(DOOR_X0 - 12, DOOR_Y - 16, DOOR_W + 24, 16, "#806040", "#302010"),
                                      rect(DOOR_X0 + DOOR_PITCH - 12, DOOR_Y - 16, DOOR_W + 24, 16, "#806040",
                                           "#302010")],
                    [label_text("title", "CHOOSE A DOOR", 0, 16, 640, 24, "#E0C0FF")]))
    out.append(pose("DoorOT", [rect(0, 0, DOOR_W, DOOR_H, grad("#A05A28", "#5A2A10", 0), "#2A1000", 4),
                               rect(16, 16, DOOR_W - 32, 76, {"color": "#000000", "alpha": 0.15}, "#2A1000", 3),
                               rect(16, 112, DOOR_W - 32, 80, {"color": "#000000", "alpha": 0.15}, "#2A1000", 3),
                               ellipse(DOOR_W - 30, 100, 14, 14, "#FFD700", "#604000")],
                    comment="A door, 160 x 208: 1 frame."))
    out.append(pose("CatOT", [ellipse(40, 90, 80, 70, "#F0A040", "#603000"),
                              ellipse(52, 40, 56, 56, "#F0A040", "#603000"),
                              poly([[56, 50], [60, 26], [72, 44]], "#F0A040", "#603000"),
                              poly([[104, 50], [100, 26], [88, 44]], "#F0A040", "#603000"),
                              ellipse(64, 58, 8, 10, "#204020"), ellipse(88, 58, 8, 10, "#204020"),
                              poly([[78, 72], [82, 72], [80, 76]], "#C04060")],
                    [label_text("word", "CAT", 40, 170, 80, 14, "#FFE0A0")]))
    out.append(pose("LoserOT", offset(figure("#606060", "#202020"), 48, 72) +
                    [rect(40, 150, 80, 14, {"color": "#000000", "alpha": 0.3})],
                    [label_text("word", "EMPTY", 30, 170, 100, 14, "#C0C0C0")]))
    out.append(pose("LoserBlowOT", [poly([[80, 40], [100, 80], [140, 70], [110, 110], [140, 150], [96, 130],
                                          [80, 180], [64, 130], [20, 150], [50, 110], [20, 70], [60, 80]],
                                         "#FF5000", "#FFE000")],
                    [label_text("word", "BOOM", 30, 170, 100, 14, "#FFE000")]))
    runs_symbol("SuperItemOT", [
        ("catStart", 12, "CatOT", rise(40), "catStop"),
        ("catLoop", 12, "CatOT", bob(8), None),
        ("lose", 12, "LoserOT", fade_out() if False else bob(6), "loseWait"),
        ("loseBlow", 12, "LoserBlowOT", grow(), None),
    ], "The figure behind a door, 160 x 208: catStart (1-12, the cat comes out; catStop on 12), catLoop "
       "(13-24, the cat bobbing), lose (25-36, the losing figure; loseWait on 36), loseBlow (37-48, it blows "
       "up); every run stops on its last frame. 48 frames.", out)
    out.append(pose("LampOnOT", [ellipse(0, 0, 28, 28, "#FF3030", "#600000"),
                                 ellipse(-6, -6, 40, 40, {"color": "#FF6060", "alpha": 0.4})]))
    out.append(pose("LampOffOT", [ellipse(0, 0, 28, 28, "#502020", "#200000")]))
    out.append({"name": "SuperLampOT", "frames": 9, "labels": {"off": 1, "on": 2}, "stops": [1, 9],
                "comment": "A door's lamp: off (1), on (2-9, flashing, lit on 9); stops on 1 and 9.",
                "children": [{"name": "dark", "symbol": "LampOffOT", "frames": 1},
                             {"name": "lit", "symbol": "LampOnOT", "frames": [2, 9],
                              "keys": {str(f): {"visible": f % 2 == 1} for f in range(3, 10)}}]})
    out.append(pose("DoorGlintOT", [poly([[0, 0], [24, 0], [4, 80], [-20, 80]], {"color": "#FFFFFF", "alpha": 0.5})]))
    out.append({"name": "SuperGlareOT", "frames": 10, "labels": {"glare": 1}, "stops": [10],
                "comment": "A door's glint: glare (1-10, a streak crossing the door on 2-9); stops on 10.",
                "children": [{"name": "streak", "symbol": "DoorGlintOT", "frames": [2, 9], "x": 20, "y": 40,
                              "keys": {str(f): {"x": 20 + (f - 2) * 18} for f in range(3, 10)}}]})
    plates = []
    for lab, w in (("back1", 40), ("back3", 64), ("back5", 96)):
        out.append(pose("Plate%sOT" % lab.capitalize(), [rect(-w // 2, -4, w, 28, "#FFF0C0", "#806000", 6)]))
        plates.append((lab, "Plate%sOT" % lab.capitalize()))
    out.append({"name": "SuperPlateOT", "frames": 4, "stops": "all",
                "labels": {"hide": 1, "back1": 2, "back3": 3, "back5": 4},
                "comment": "The plate behind a prize: hide (1), back1 (2, one place), back3 (3, three places), "
                           "back5 (4, five places); each 1 frame, all stop.",
                "children": [{"name": "plate", "symbol": s, "frames": i + 2} for i, (_, s) in enumerate(plates)]})
    out.append(pose("HeartOT", [poly([[12, 6], [18, 0], [24, 6], [12, 20], [0, 6], [6, 0]], "#FF4080", "#800020")]))
    hearts = [{"name": "h%d" % k, "symbol": "HeartOT", "x": (k * 23) % 70 - 35, "y": -(k * 17) % 50}
              for k in range(5)]
    out.append(pose("HeartsOT", [], hearts))
    runs_symbol("SuperHeartsOT", [
        ("hide", 1, None, None, None),
        ("heart1", 20, "HeartsOT", fade_out(), "heart1Stop"),
        ("heart2", 20, "HeartsOT", lambda k, n: {"alpha": round(1 - k / n, 3), "scaleX": -1}, "heart2Stop"),
    ], "Floating hearts: hide (1), heart1 (2-21, fading; heart1Stop on 21), heart2 (22-41, mirrored; "
       "heart2Stop on 41); every run stops on its last frame. 41 frames.", out)
    for name, shapes in (("SuperManOpenOT", figure("#20A0A0", "#202020", arm_up=True)),
                         ("SuperManWinOT", figure("#20A0A0", "#FFD700", arm_up=True,
                                                  mark=[poly([[26, 14], [38, 14], [32, 20]], "#A00000")]))):
        out.append(pose(name, offset(shapes, 16 + 48, 236)))
    runs_symbol("SuperManOT", [
        ("hide", 1, None, None, None),
        ("open", 20, "SuperManOpenOT", bob(8), "openEnd"),
        ("win", 20, "SuperManWinOT", bob(14), None),
    ], "The acting figure of the super screen, beside door 0 when placed at x -16 (the game moves it by 320 "
       "per door): hide (1), open (2-21, pulling the door; openEnd on 21), win (22-41, cheering); every run "
       "stops on its last frame. 41 frames.", out)
    for name, shapes in (("SuperWaitDriveOT", figure("#D08020", "#802000") + cart),
                         ("SuperWaitDriveFOT", figure("#D08020", "#802000", fuse=True) + cart),
                         ("SuperWaitScratchOT", figure("#D08020", "#802000", arm_up=True)),
                         ("SuperWaitScratchFOT", figure("#D08020", "#802000", arm_up=True, fuse=True))):
        out.append(pose(name, offset(shapes, 296, 236)))
    drive = lambda k, n: {"x": round(12 * (1 - abs(2 * k / (n - 1) - 1)), 1)}
    runs_symbol("SuperManWaitOT", [
        ("drive", 20, "SuperWaitDriveOT", drive, None),
        ("driveF", 20, "SuperWaitDriveFOT", drive, None),
        ("scratch", 15, "SuperWaitScratchOT", bob(4), None),
        ("scratchF", 15, "SuperWaitScratchFOT", bob(4), None),
        ("hide", 1, None, None, None),
    ], "The waiting figure of the super screen, between the doors: drive (1-20), driveF (21-40), scratch "
       "(41-55), scratchF (56-70), hide (71); F runs carry the extinguisher; every run stops on its last "
       "frame. 71 frames.", out)
    children = [{"name": "wall", "symbol": "SuperWallOT"}]
    for s in range(2):
        x = DOOR_X0 + DOOR_PITCH * s
        children.append({"name": "item%d" % (s + 1), "symbol": "SuperItemOT", "x": x, "y": DOOR_Y})
    for s in range(2):
        x = DOOR_X0 + DOOR_PITCH * s
        children.append({"name": "door%d" % (s + 1), "symbol": "DoorOT", "x": x, "y": DOOR_Y})
        children.append({"name": "glare%d" % (s + 1), "symbol": "SuperGlareOT", "x": x, "y": DOOR_Y})
    children.append({"name": "lintel", "symbol": "SuperLintelOT"})
    for s in range(2):
        x = DOOR_X0 + DOOR_PITCH * s
        children.append({"name": "lamp%d" % (s + 1), "symbol": "SuperLampOT", "x": x + DOOR_W // 2 - 14, "y": 96})
        children.append({"name": "back%d" % (s + 1), "symbol": "SuperPlateOT", "x": x + DOOR_W // 2, "y": 112})
        children.append({"name": "prize%d" % (s + 1), "symbol": "SlotDigits5", "x": x + DOOR_W // 2 - 35, "y": 112})
    children += [{"name": "hearts", "symbol": "SuperHeartsOT", "x": DOOR_X0 + 80, "y": 224},
                 {"name": "shadow", "symbol": "ShadowOT"},
                 {"name": "manWait", "symbol": "SuperManWaitOT"},
                 {"name": "man", "symbol": "SuperManOT", "x": -16}]
    out.append({"name": "SuperGameOT", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine OT's super screen, 640 x 360 over the strip: doors door1 and door2 (x 112 + 320 s, "
                           "closed at y 144) over their figures item1 and item2, the lintel that hides an opened "
                           "door, glints glare1 and glare2, lamps lamp1 and lamp2, plates back1 and back2 under "
                           "the five-place prize displays prize1 and prize2, hearts, shadow, manWait and man. "
                           "1 frame."})
    return out, sounds


def offset(shapes, dx, dy):
    moved = []
    for s in shapes:
        s = dict(s)
        if "points" in s:
            s["points"] = [[p[0] + dx, p[1] + dy] for p in s["points"]]
        else:
            s["x"] = s["x"] + dx
            s["y"] = s["y"] + dy
        moved.append(s)
    return moved


def main():
    symbols, _ = build()
    art = {"format": 1,
           "comment": "Machine OT's bonus and super screens, written by tools/ostravin_bonus.py.",
           "symbols": symbols}
    with open(OUT, "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
