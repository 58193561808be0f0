#!/usr/bin/env python3
"""Writes machine VC's bonus and super screens into ../vorrick_bonus.json: the five boxes with the
tools and prizes they hold, the three tool indicators, the man, the gate with its five locks, the
two picks and their prompts, the super key, the plates, the prize car and the banner.

Every animated symbol is a row of labelled runs (the helpers of ostravin_bonus.py): each run shows
one drawn pose that moves, blinks or grows over the run's frames and stops on its last frame, so a
test can count frames exactly from the comments. Run it after changing the layout here, then
machine_art.py, whose VC root takes these screens."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ostravin_bonus import bob, blink, ellipse, figure, grad, grow, label_text, offset, poly, pose, rect, rise, \
    runs_symbol  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "vorrick_bonus.json")

BOX_X0, BOX_PITCH, BOX_Y, BOX_W, BOX_H = 150, 96, 140, 80, 88   # box i at x = 150 + 96 i
IND_X0, IND_PITCH, IND_Y = 150, 160, 14                         # indicator i at x = 150 + 160 i
LOCK_X, LOCK_Y0, LOCK_PITCH = 292, 28, 64                       # lock i at y = 28 + 64 i
PLAY_RUN = 48                                                   # each box's idle run
# The sounds VC plays beyond OT's, with their lengths in ms; machine_art.py adds them to VC's channel.
SOUNDS = [("bonus_lose", 800), ("bonus_win", 600), ("bonus_ind", 400), ("bonus_full", 1200),
          ("sbns_tik-tak", 1000), ("sbns_use_key", 800), ("sbns_unlock", 500), ("sbns_full_win", 2000),
          ("sbns_car_win", 1500), ("key_up", 600), ("key_full", 1500), ("key_max", 800), ("bonus_key", 1800)]

# value: (label, name, colour); tools first (indicators 1 to 3), then the prizes.
ITEMS = [
    (1, "blowTong", "TONG", "#F08020"),
    (2, "blowSledge", "SLEDGE", "#A0A8B8"),
    (3, "blowSaw", "SAW", "#30A0F0"),
    (5, "blowClock", "CLOCK", "#F0E060"),
    (10, "blowHammer", "HAMMER", "#E03030"),
    (15, "blowJack", "JACK", "#FFB0E0"),
    (20, "blowLamp", "LAMP", "#60E060"),
    (25, "blowWheel", "WHEEL", "#B070F0"),
]


def run_on(symbol, label):
    """The run of the label plays on into the next one instead of stopping on its last frame."""
    labels = symbol["labels"]
    nxt = min(f for f in labels.values() if f > labels[label])
    symbol["stops"].remove(nxt - 1)


def name_text(t, color, y=70, w=BOX_W, size=11):
    return label_text("name", t, 0, y, w, size, color)


def item_shapes(label):
    """The figure of each item inside an open box (80 x 88), all told apart by shape and colour."""
    c = {i[1]: i[3] for i in ITEMS}[label]
    if label == "blowTong":
        return [poly([[16, 10], [22, 6], [60, 56], [54, 60]], c, "#402000"),
                poly([[58, 6], [64, 10], [26, 60], [20, 56]], c, "#402000"), ellipse(34, 28, 12, 12, "#402000")]
    if label == "blowSledge":
        return [rect(14, 8, 52, 22, c, "#303038", 3), rect(36, 30, 8, 34, "#8A5A2A", "#402000")]
    if label == "blowSaw":
        teeth = [[10 + 6 * k, 44 + (4 if k % 2 else 0)] for k in range(11)]
        return [poly([[8, 20], [70, 20], [70, 40]] + teeth[::-1] + [[8, 40]], c, "#103050"),
                rect(62, 10, 14, 24, "#8A5A2A", "#402000", 4)]
    if label == "blowClock":
        return [ellipse(14, 4, 52, 52, c, "#605000"), rect(39, 12, 3, 20, "#202020"), rect(40, 29, 16, 3, "#202020")]
    if label == "blowHammer":
        return [poly([[12, 8], [68, 8], [68, 22], [12, 22]], c, "#500000"), rect(35, 22, 10, 40, "#8A5A2A", "#402000")]
    if label == "blowJack":
        return [poly([[40, 4], [68, 32], [40, 60], [12, 32]], c, "#602040"), ellipse(32, 24, 16, 16, "#FFFFFF")]
    if label == "blowLamp":
        return [ellipse(20, 2, 40, 44, c, "#205020"), rect(30, 44, 20, 14, "#808080", "#303030")]
    return [ellipse(12, 4, 56, 56, {"color": c, "alpha": 0.0}, "#402060"), ellipse(14, 6, 52, 52, c, "#402060"),
            ellipse(30, 22, 20, 20, "#402060"), rect(38, 6, 4, 52, "#402060"), rect(14, 30, 52, 4, "#402060")]


def level_shapes(color, level):
    """An indicator, 140 x 44: the tool's colour band and five cells, the first `level` lit."""
    shapes = [rect(0, 0, 140, 44, "#201810", color, 6)]
    for k in range(5):
        lit = k < level
        shapes.append(rect(8 + 26 * k, 22, 22, 16, color if lit else "#403830", "#101010", 2))
    return shapes


def build_bonus(out):
    # ---- the boxes ------------------------------------------------------------------------
    crate = [rect(0, 0, BOX_W, BOX_H, grad("#A0703A", "#603A18"), "#301800", 4),
             rect(0, 40, BOX_W, 8, "#402410"), rect(36, 0, 8, BOX_H, "#402410")]
    for n in range(1, 6):
        out.append(pose("BoxClosedVC%d" % n, crate + [ellipse(28, 14, 24, 24, "#F0D090", "#301800")],
                        [label_text("number", str(n), 28, 16, 24, 14, "#301800")]))
    out.append(pose("BoxBurstVC", [rect(0, 20, BOX_W, BOX_H - 20, grad("#A0703A", "#603A18"), "#301800", 4),
                                   poly([[0, 20], [-10, -4], [36, 12]], "#A0703A", "#301800"),
                                   poly([[BOX_W, 20], [BOX_W + 10, -4], [44, 12]], "#A0703A", "#301800"),
                                   poly([[20, 10], [40, -14], [60, 10]], {"color": "#FFF0A0", "alpha": 0.8})]))
    out.append(pose("BoxOpenVC", [rect(0, 20, BOX_W, BOX_H - 20, grad("#6A4A2A", "#3A2410"), "#301800", 4)]))
    out.append(pose("BoxEmptyVC", [rect(0, 20, BOX_W, BOX_H - 20, grad("#404040", "#202020"), "#101010", 4),
                                   poly([[12, 40], [68, 76], [64, 80], [8, 44]], "#C02020"),
                                   poly([[68, 40], [12, 76], [8, 72], [64, 36]], "#C02020")],
                    [name_text("EMPTY", "#FF6060")]))
    for value, label, word, color in ITEMS:
        out.append(pose("BoxItemVC_" + word, [rect(0, 20, BOX_W, BOX_H - 20, grad("#6A4A2A", "#3A2410"),
                                                   "#301800", 4)] + offset(item_shapes(label), 0, 8),
                        [name_text(word, color)]))
    runs = []
    for n in range(1, 6):
        # An idle run: the box bobs 4 units in 12-frame waves; box n starts 6 (n - 1) frames in.
        runs.append(("play%d" % n, PLAY_RUN, "BoxClosedVC%d" % n,
                     lambda k, m: {"y": round(-4 * (1 - abs((k % 12) / 6 - 1)), 1)}, None))
    runs += [("blowStart", 12, "BoxBurstVC", grow(), None),
             ("stop", 1, "BoxOpenVC", None, None)]
    runs += [(label, 12, "BoxItemVC_" + word, grow(), None) for _, label, word, _ in ITEMS]
    runs += [("lose", 12, "BoxEmptyVC", lambda k, m: {"x": (k % 4 - 1.5) * 2}, "loseEnd"),
             ("hide", 1, None, None, None)]
    first = 5 * PLAY_RUN + 14
    item_runs = ", ".join("%s %d-%d (value %d, %s)" % (label, first + 12 * i, first + 11 + 12 * i, v, w.lower())
                          for i, (v, label, w, _) in enumerate(ITEMS))
    lose = first + 12 * len(ITEMS)
    runs_symbol("BoxVC", runs,
                "A box, 80 x 88: play1 1-48, play2 49-96, play3 97-144, play4 145-192, play5 193-240 (the idle "
                "runs, a bob of 12 frames; the game starts box n 6 (n - 1) frames into play<n>), blowStart "
                "241-252 (the box bursts), stop 253 (the open box), %s, lose %d-%d (the empty box shakes; loseEnd "
                "on %d), hide %d (nothing). Every run stops on its last frame. %d frames."
                % (item_runs, lose, lose + 11, lose + 11, lose + 12, lose + 12),
                out, {"width": BOX_W, "height": BOX_H})
    run_on(out[-1], "blowStart")
    out.append({"name": "BoxPlateVC", "frames": 2, "stops": "all", "labels": {"hide": 1, "show": 2},
                "children": [{"name": "plate", "symbol": "PlateShapeVC", "frames": [2, 2]}],
                "comment": "The plate behind a box's value, 48 x 28: hide (1, nothing), show (2). 2 frames, both stop."})
    out.insert(len(out) - 1, pose("PlateShapeVC", [rect(0, 0, 48, 28, "#302418", "#F0C060", 6)]))
    # ---- the indicators -------------------------------------------------------------------
    for i, (value, label, word, color) in enumerate(ITEMS[:3]):
        for level in range(6):
            out.append(pose("IndLevelVC%d_%d" % (i + 1, level), level_shapes(color, level),
                            [label_text("word", "%s %d/5" % (word, level), 0, 2, 140, 12, color)]))
        out.append({"name": "IndicatorVC%d" % (i + 1), "frames": 6, "stops": "all",
                    "children": [{"name": "level", "symbol": "IndLevelVC%d_%d" % (i + 1, lv), "frames": [lv + 1, lv + 1]}
                                 for lv in range(6)],
                    "comment": "Indicator %d (the %s, value %d), 140 x 44: level L on frame L + 1 (0 to 5), one "
                               "frame each. 6 frames, all stop." % (i + 1, word.lower(), value)})
    # ---- the man --------------------------------------------------------------------------
    man_runs(out)
    # ---- the screen -----------------------------------------------------------------------
    out.append(pose("BonusBackVC", [rect(0, 0, 640, 360, grad("#2A2018", "#100C08")),
                                    rect(0, 252, 640, 108, grad("#3A2A1A", "#1A120A")),
                                    rect(120, 120, 500, 6, "#5A4020")],
                    [label_text("title", "VORRICK'S WORKSHOP", 150, 322, 460, 16, "#C0A060")]))
    children = [{"name": "background", "symbol": "BonusBackVC"}]
    for i in range(3):
        x = IND_X0 + IND_PITCH * i
        children.append({"name": "ind%d" % (i + 1), "symbol": "IndicatorVC%d" % (i + 1), "x": x, "y": IND_Y})
        children.append({"name": "indPrize%d" % (i + 1), "symbol": "SlotDigits5", "x": x + 35, "y": IND_Y + 50})
    for i in range(5):
        x = BOX_X0 + BOX_PITCH * i
        children.append({"name": "box%d" % (i + 1), "symbol": "BoxVC", "x": x, "y": BOX_Y})
        children.append({"name": "back%d" % (i + 1), "symbol": "BoxPlateVC", "x": x + 16, "y": BOX_Y + 100})
        children.append({"name": "prize%d" % (i + 1), "symbol": "SlotDigits2", "x": x + 26, "y": BOX_Y + 104})
    children.append({"name": "man", "symbol": "WorkerVC", "x": 20, "y": 150})
    out.append({"name": "BonusGameVC", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine VC's bonus screen, 640 x 360 over the strip: the indicators ind1 to ind3 (x 150 + "
                           "160 i, y 14) over their five-place totals indPrize1 to indPrize3, the boxes box1 to "
                           "box5 (x 150 + 96 i, y 140) over their plates back1 to back5 and two-place values prize1 "
                           "to prize5, and the man. 1 frame."})


def man_runs(out):
    """The idle figure of all three VC screens, 64 x 112 (feet at y 112)."""
    body, hat = "#5070A0", "#303030"
    pipe = [rect(60, 16, 14, 4, "#6A3A1A"), ellipse(70, 10, 8, 8, "#6A3A1A")]
    smoke = [ellipse(74, -10, 10, 10, {"color": "#D0D0D0", "alpha": 0.7})]
    mug = [rect(58, 28, 14, 18, "#E0E0E0", "#404040", 2)]
    lead = [rect(58, 0, 6, 40, "#D0A000", "#403000")]
    closed = [rect(26, 10, 12, 2, "#202020")]
    zz = [label_text("z", "Z z", 40, -26, 40, 14, "#A0C0FF")]
    toast = [rect(60, 0, 10, 26, "#F0D020", "#604000", 2)]
    poses = {
        "ManSmokeVC": (figure(body, hat) + pipe + smoke, None),
        "ManLeadVC": (figure(body, hat, arm_up=True) + lead, None),
        "ManBlinkVC": (figure(body, hat) + closed, None),
        "ManDrinkVC": (figure(body, hat, arm_up=True) + mug, None),
        "ManJamVC": (figure(body, hat, arm_up=True) + [ellipse(54, 0, 20, 14, "#C03060")], None),
        "ManAsleepVC": (figure(body, hat) + closed, None),
        "ManSleepVC": (figure(body, hat) + closed, zz),
        "ManAwakeVC": (figure(body, hat, arm_up=True), [label_text("z", "!", 40, -24, 20, 16, "#FFFF60")]),
        "ManToastVC": (figure(body, hat, arm_up=True) + toast, None),
    }
    for name, (shapes, kids) in poses.items():
        out.append(pose(name, shapes, kids))
    runs_symbol("WorkerVC", [
        ("Smoke", 40, "ManSmokeVC", bob(2), None),
        ("Lead", 30, "ManLeadVC", None, None),
        ("Blink", 12, "ManBlinkVC", None, None),
        ("Drink", 40, "ManDrinkVC", bob(3), None),
        ("Jam", 30, "ManJamVC", lambda k, n: {"x": (k % 6 - 3) * 0.5}, None),
        ("Asleep", 30, "ManAsleepVC", lambda k, n: {"rotation": round(8 * k / (n - 1), 2)}, None),
        ("Sleep", 40, "ManSleepVC", lambda k, n: {"rotation": 8}, None),
        ("Awake", 20, "ManAwakeVC", bob(6), None),
        ("manToastUp", 12, "ManToastVC", rise(6), None),
        ("manToastDown", 12, "ManSmokeVC", None, None),
    ], "The man, 64 x 112: Smoke 1-40, Lead 41-70, Blink 71-82, Drink 83-122, Jam 123-152, Asleep 153-182 "
       "(he nods off), Sleep 183-222, Awake 223-242, manToastUp 243-254, manToastDown 255-266; every run "
       "stops on its last frame. 266 frames.", out, {"width": 64, "height": 112})


def build_super(out):
    # ---- the gate and its locks -----------------------------------------------------------
    out.append(pose("GatePanelVC", [rect(0, 0, 360, 340, grad("#505868", "#282C38", 0), "#101018", 6)] +
                    [rect(20 + 64 * k, 0, 8, 340, "#3A404C") for k in range(6)],
                    [label_text("word", "GATE", 0, 316, 80, 14, "#C0C8D8")]))
    runs_symbol("GateVC", [
        ("close", 1, "GatePanelVC", None, None),
        ("open", 40, "GatePanelVC", lambda k, n: {"y": round(-9 * k, 1), "alpha": round(1 - k / n, 3)}, None),
        ("hide", 1, None, None, None),
    ], "The gate, 360 x 340: close (1), open 2-41 (it rises away, running on into hide), hide 42 (gone). "
       "42 frames; 1 and 42 stop.", out, {"width": 360, "height": 340})
    run_on(out[-1], "open")
    out.append(pose("LockClosedVC", [rect(12, 0, 40, 28, {"color": "#000000", "alpha": 0}, "#C0A030"),
                                     rect(4, 20, 56, 36, grad("#E0B830", "#906810"), "#403000", 4),
                                     ellipse(26, 30, 12, 12, "#302000")]))
    out.append(pose("LockOpenVC", [rect(36, -12, 24, 30, {"color": "#000000", "alpha": 0}, "#C0A030"),
                                   rect(4, 20, 56, 36, grad("#70E070", "#308030"), "#103010", 4),
                                   ellipse(26, 30, 12, 12, "#103010")]))
    runs_symbol("LockVC", [
        ("closed", 1, "LockClosedVC", None, None),
        ("open", 24, "LockClosedVC", lambda k, n: {"rotation": round(20 * (k % 6 - 2.5) / 2.5, 1)}, None),
        ("end", 1, "LockOpenVC", None, None),
    ], "A lock, 64 x 56: closed (1), open 2-25 (it shakes loose, running on into end), end 26 (open, green). "
       "26 frames; 1 and 26 stop.", out, {"width": 64, "height": 56})
    run_on(out[-1], "open")
    # ---- the picks ------------------------------------------------------------------------
    out.append(pose("PickIdleVC", [poly([[0, 24], [40, 0], [56, 8], [16, 40]], "#C0C0D0", "#303040"),
                                   rect(40, 0, 22, 10, "#8A5A2A", "#402000", 3)]))
    out.append(pose("PickWinVC", [poly([[0, 24], [40, 0], [56, 8], [16, 40]], "#60F060", "#104010"),
                                  rect(40, 0, 22, 10, "#8A5A2A", "#402000", 3)],
                    [label_text("word", "OPEN", 0, 40, 64, 11, "#60F060")]))
    out.append(pose("PickLoseVC", [poly([[0, 24], [24, 10], [20, 28]], "#F04040", "#400000"),
                                   poly([[34, 4], [56, 8], [40, 20]], "#F04040", "#400000")],
                    [label_text("word", "BROKEN", 0, 40, 64, 11, "#FF6060")]))
    runs_symbol("PickVC", [
        ("ready", 1, "PickIdleVC", None, None),
        ("win", 30, "PickWinVC", grow(), None),
        ("lose", 30, "PickLoseVC", lambda k, n: {"y": round(2 * k, 1)}, None),
    ], "A pick, 64 x 52: frame 1 (waiting, grey), win 2-31 (it turns green and grows), lose 32-61 (it breaks "
       "and falls, red). Every run stops on its last frame. 61 frames.", out, {"width": 64, "height": 52})
    out.append({"name": "FindKeyVC", "frames": 21, "stops": [1, 21], "labels": {"hide": 1, "play": 2},
                "children": [label_text("text", "OPEN THE LOCK", 0, 0, 200, 14, "#FFE080") |
                             {"frames": [2, 21], "keys": {str(f): {"alpha": round(0.5 + 0.5 * ((f - 2) % 10) / 9, 2)}
                                                            for f in range(3, 22)}}],
                "comment": "The prompt over the picks, 200 x 20: hide (1), play 2-21 (it pulses). Both stop. 21 frames."})
    out.append({"name": "ArrowVC", "frames": 17, "stops": [1, 17], "labels": {"hide": 1, "play": 2, "stop": 17},
                "children": [{"name": "shape", "symbol": "ArrowShapeVC", "frames": [2, 17],
                              "keys": {str(f): {"x": round(6 * (1 - abs((f - 2) / 7.5 - 1)), 1)} for f in range(3, 18)}}],
                "comment": "The arrow at the current lock: hide (1), play 2-16 (it nudges towards the lock), stop "
                           "17 (the end of its loop; the game plays it again). 17 frames."})
    out.insert(len(out) - 1, pose("ArrowShapeVC", [poly([[0, 8], [20, 8], [20, 0], [34, 14], [20, 28], [20, 20],
                                                         [0, 20]], "#FFE040", "#604000")]))
    out.append({"name": "ChooseLabelVC", "frames": 2, "stops": "all", "labels": {"hide": 1, "show": 2},
                "children": [label_text("text", "LEFT  RIGHT  OR KEY", 0, 0, 240, 11, "#E0E0FF") | {"frames": [2, 2]}],
                "comment": "The choice label: hide (1), show (2). 2 frames, both stop."})
    kids = []
    for name, sym, dx, dy in (("box1", "PickVC", -92, 0), ("box2", "PickVC", 100, 0),
                              ("findKey", "FindKeyVC", -60, -24), ("arrow", "ArrowVC", -136, 8),
                              ("label", "ChooseLabelVC", -80, 52)):
        keys = {str(f + 1): {"y": LOCK_Y0 + LOCK_PITCH * f + dy} for f in range(1, 5)}
        keys["6"] = {"visible": False}
        kids.append({"name": name, "symbol": sym, "x": LOCK_X + dx, "y": LOCK_Y0 + dy, "keys": keys})
    out.append({"name": "PicksVC", "frames": 6, "stops": "all", "labels": {"hide": 6}, "children": kids,
                "comment": "The two picks box1 (left) and box2 (right) with the prompts findKey, arrow and label, "
                           "placed at lock n (y 28 + 64 (n - 1)) on frame n (1 to 5); hide (6) shows none. "
                           "6 frames, all stop."})
    # ---- the key, plates, car, banner -----------------------------------------------------
    out.append(pose("SuperKeyShapeVC", [ellipse(0, 0, 36, 36, "#FFD700", "#604000"), ellipse(10, 10, 16, 16, "#282C38"),
                                        rect(34, 14, 46, 8, "#FFD700", "#604000"), rect(64, 22, 6, 12, "#FFD700"),
                                        rect(74, 22, 6, 16, "#FFD700")],
                    [label_text("word", "SUPER KEY", -10, 38, 100, 11, "#FFD700")]))
    out.append({"name": "SuperKeyVC", "frames": 2, "stops": "all", "labels": {"hide": 1, "show": 2},
                "children": [{"name": "shape", "symbol": "SuperKeyShapeVC", "frames": [2, 2]}],
                "comment": "The super key, 80 x 52: hide (1), show (2). Its y follows the key spring. 2 frames, both stop."})
    out.append(pose("LockPlatePrizeVC", [rect(0, 0, 48, 28, "#302418", "#F0C060", 6)]))
    out.append(pose("LockPlateKeyVC", [rect(0, 0, 48, 28, "#FFD700", "#604000", 6), ellipse(6, 6, 16, 16, "#604000"),
                                       rect(20, 12, 22, 4, "#604000")]))
    out.append({"name": "LockPlateVC", "frames": 3, "stops": "all", "labels": {"hide": 1, "show": 2, "key": 3},
                "children": [{"name": "plate", "symbol": "LockPlatePrizeVC", "frames": [2, 2]},
                             {"name": "plate", "symbol": "LockPlateKeyVC", "frames": [3, 3]}],
                "comment": "The plate beside a lock, 48 x 28: hide (1), show (2, under its prize), key (3, a gold "
                           "plate with a key: opened with the super key). 3 frames, all stop."})
    for word, color in (("red", "#E03030"), ("yellow", "#F0D020")):
        out.append(pose("Car%sVC" % word.capitalize(), [rect(0, 20, 160, 44, color, "#202020", 10),
                                                         rect(30, 0, 90, 28, color, "#202020", 8),
                                                         rect(40, 4, 30, 18, "#A0D0F0"), rect(80, 4, 30, 18, "#A0D0F0"),
                                                         ellipse(16, 52, 32, 32, "#202020"),
                                                         ellipse(110, 52, 32, 32, "#202020")],
                        [label_text("word", word.upper() + " CAR", 20, 28, 120, 12, "#202020")]))
    out.append({"name": "CarsVC", "frames": 3, "stops": "all", "labels": {"hide": 1, "red": 2, "yellow": 3},
                "children": [{"name": "car", "symbol": "CarRedVC", "frames": [2, 2]},
                             {"name": "car", "symbol": "CarYellowVC", "frames": [3, 3]}],
                "comment": "The prize car, 160 x 84, shown once the gate opens: hide (1), red (2), yellow (3). "
                           "3 frames, all stop."})
    out.append(pose("BannerPlateVC", [rect(0, -8, 300, 96, {"color": "#101018", "alpha": 0.92}, "#FFE040", 10)]))
    out.append({"name": "BannerVC", "frames": 3, "stops": "all", "labels": {"hide": 1, "win": 2, "finish": 3},
                "children": [{"name": "plate", "symbol": "BannerPlateVC", "frames": [2, 3]},
                             label_text("text", "SUPER PRIZE!", 0, 0, 300, 22, "#FFE040") | {"frames": [2, 2]},
                             label_text("text", "CONGRATULATIONS!", 0, 0, 300, 22, "#60FF60") | {"frames": [3, 3]}],
                "comment": "The banner on its plate (300 x 96, under the super prize): hide (1), win (2), finish (3). 3 frames, all stop."})
    # ---- the screen -----------------------------------------------------------------------
    out.append(pose("SuperBackVC", [rect(0, 0, 640, 360, grad("#1A1A2A", "#08080F")),
                                    rect(130, 0, 380, 350, grad("#30304A", "#181826"), "#505070", 8)]))
    children = [{"name": "background", "symbol": "SuperBackVC"},
                {"name": "gate", "symbol": "GateVC", "x": 140, "y": 6}]
    for i in range(5):
        y = LOCK_Y0 + LOCK_PITCH * i
        children.append({"name": "lock%d" % (i + 1), "symbol": "LockVC", "x": LOCK_X, "y": y})
        children.append({"name": "back%d" % (i + 1), "symbol": "LockPlateVC", "x": 520, "y": y + 18})
        children.append({"name": "prize%d" % (i + 1), "symbol": "SlotDigits2", "x": 530, "y": y + 22})
    children.append({"name": "picks", "symbol": "PicksVC"})
    # The prize parts over the open gate.
    children += [{"name": "congratilations", "symbol": "BannerVC", "x": 170, "y": 44},
                 {"name": "superPrizeText", "symbol": "SlotDigits5", "x": 285, "y": 100},
                 {"name": "cars", "symbol": "CarsVC", "x": 240, "y": 200}]
    children.append({"name": "superKey", "symbol": "SuperKeyVC", "x": 556, "y": 0})
    children.append({"name": "man", "symbol": "WorkerVC", "x": 20, "y": 200})
    out.append({"name": "SuperGameVC", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine VC's super screen, 640 x 360 over the strip: on the gate (x 140, y 6) the locks lock1 to lock5 (x 292, y 28 + "
                           "64 i) with their plates back1 to back5 and two-place prizes prize1 to prize5 at x 520, the "
                           "picks at the current lock, then the banner, the five-place super prize and the car (hidden until the "
                           "gate opens), the super key (x 556; its y is the key spring's) and the man. "
                           "1 frame."})


def main():
    out = []
    build_bonus(out)
    build_super(out)
    art = {"format": 1,
           "comment": "Machine VC's bonus and super screens, written by tools/vorrick_bonus.py. Loaded before "
                      "vorrick.json, whose root holds them.",
           "sounds": [{"name": n, "file": "sounds/vc/%s.wav" % n, "durationMs": d} for n, d in SOUNDS],
           "symbols": out}
    with open(OUT, "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
