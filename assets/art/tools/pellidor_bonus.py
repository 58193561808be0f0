#!/usr/bin/env python3
"""Writes machine PD's bonus and super screens into ../pellidor_bonus.json: five trolleys with
their levers, paid marks and six-place prize displays, the mascot Pellidor with and without his
umbrella (the fuse), and the super screen's two crates, their shadows, the arrow and the mascot's
place, drawn over the main screen.

Every animated symbol is a row of labelled runs (see ostravin_bonus.py): each run stops on its
last frame, so tests count frames from the comments. Run it after changing the layout here, then
machine_art.py, which points PD's root at these screens."""
import json
import os

import ostravin_bonus as ob
from ostravin_bonus import ellipse, grad, label_text, poly, pose, rect, runs_symbol

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "pellidor_bonus.json")

TROLLEY_X0, TROLLEY_PITCH, TROLLEY_Y = 32, 120, 132  # trolley i at x = 32 + 120 i
TROLLEY_W, TROLLEY_H = 96, 96
MASCOT_DX = -48                                       # the game puts the mascot at the trolley's x - 48
CRATE_X = (120, 392)                                  # the super screen's crates, left and right
CRATE_Y, CRATE_W, CRATE_H = 96, 128, 128

SOUNDS = [("bonus_pull", 500), ("bonus_win", 600), ("bonus_hit", 300), ("bonus_lose", 800),
          ("bonus_lose_fuse", 800), ("sbns_lose", 900), ("sbns_show_win", 600), ("main_mouse", 400)]


def with_umbrella(shapes, dx, dy):
    """The fuse: an umbrella held over the mascot's head."""
    return shapes + [poly([[dx + 4, dy - 8], [dx + 32, dy - 36], [dx + 60, dy - 8]], "#E03070", "#600020"),
                     rect(dx + 50, dy - 8, 3, 40, "#402010")]


def mascot_poses(prefix, body, out):
    """Pellidor's poses, 192 wide with the figure at x 64 to 128: stand, lean left and right,
    pull (arm up), sad (mud on him), happy (gold hat); each also with the umbrella (U)."""
    base = {
        "Stand": ob.figure(body, "#404040"),
        "Pull": ob.figure(body, "#404040", arm_up=True),
        "Sad": ob.figure("#706050", "#404040", mark=[rect(16, 40, 32, 14, "#5A3A10")]),
        "Happy": ob.figure(body, "#FFD700", arm_up=True, mark=[poly([[26, 14], [38, 14], [32, 20]], "#A00000")]),
        "Blink": ob.figure(body, "#404040", mark=[rect(24, 8, 16, 3, "#202020")]),
    }
    names = {}
    for key, shapes in base.items():
        for u in ("", "U"):
            drawn = ob.offset(shapes, 64, 208)
            if u:
                drawn = with_umbrella(drawn, 64, 208)
            name = "%s%s%sPD" % (prefix, key, u)
            out.append(pose(name, drawn))
            names[key + u] = name
    return names


def lean(dx):
    return lambda k, n: {"x": round(dx * (1 - abs(2 * k / max(n - 1, 1) - 1)), 1)}


def shake():
    return lambda k, n: {"x": (k % 4 - 1.5) * 2}


def mascot_runs(names, table, u):
    return [(label + u, n, names[p + u], m, None) for label, n, p, m in table]


def bonus(out):
    # ---- trolleys ---------------------------------------------------------------------------
    wheels = [ellipse(8, 80, 20, 20, "#202020", "#000000"), ellipse(68, 80, 20, 20, "#202020", "#000000"),
              rect(-8, 92, 112, 6, "#606060")]
    body = [rect(0, 24, TROLLEY_W, 60, grad("#8A8F98", "#4A4F58"), "#15181C", 4),
            rect(8, 34, 80, 6, "#A8AEB8"), rect(8, 66, 80, 6, "#3A3F48")]
    out.append(pose("TrolleyClosedPD", wheels + body + [rect(-4, 14, 104, 14, "#5C4024", "#2A1A0A", 3)],
                    [label_text("word", "?", 0, 40, 96, 20, "#FFFFFF")]))
    out.append(pose("TrolleyOpenPD", wheels + body + [rect(0, 24, 96, 14, "#101010")]))
    out.append(pose("TrolleyGoldPD", wheels + body +
                    [poly([[6, 30], [24, 4], [48, -8], [72, 4], [90, 30]], "#FFC800", "#806000")],
                    [label_text("word", "GOLD", 0, 58, 96, 12, "#FFF0A0")]))
    out.append(pose("TrolleyMudPD", wheels + body +
                    [poly([[4, 30], [20, 12], [40, 18], [60, 6], [80, 16], [92, 30]], "#5A3A10", "#2A1A05"),
                     ellipse(30, 40, 16, 10, "#5A3A10"), ellipse(60, 50, 12, 18, "#5A3A10")],
                    [label_text("word", "MUD", 0, 58, 96, 12, "#E0C090")]))
    out.append(pose("TrolleyLidPD", [rect(-4, 14, 104, 14, "#5C4024", "#2A1A0A", 3)]))
    out.append(pose("TrolleyGlintPD", [poly([[0, 24], [14, 24], [4, 84], [-10, 84]], {"color": "#FFFFFF", "alpha": 0.6})]))
    runs_symbol("TrolleyPD", [
        ("glare", 10, "TrolleyClosedPD", None, None),
        ("open", 12, "TrolleyOpenPD", None, "endOpen"),
        ("win", 12, "TrolleyGoldPD", ob.rise(10), "endWin"),
        ("get", 1, "TrolleyGoldPD", None, None),
        ("lose", 12, "TrolleyMudPD", shake(), None),
        ("mud", 1, "TrolleyMudPD", None, None),
    ], "A trolley, 96 x 96 on its wheels: glare (1-10: closed with its lid on, a glint crossing it on 2-9; "
       "frame 1 is the closed trolley at rest), open (11-22, the lid flies off; endOpen on 22), win (23-34, a "
       "heap of gold rising; endWin on 34), get (35, the gold), lose (36-47, mud splashing), mud (48, full of "
       "mud); every run stops on its last frame. 48 frames. Its child click (over the body on every frame) "
       "takes the pick and the hover.", out, {"width": TROLLEY_W, "height": TROLLEY_H})
    trolley = out[-1]
    trolley["children"] += [
        {"name": "glint", "symbol": "TrolleyGlintPD", "frames": [2, 9],
         "keys": {str(f): {"x": (f - 2) * 12} for f in range(3, 10)}},
        {"name": "lid", "symbol": "TrolleyLidPD", "frames": [11, 22],
         "keys": {str(f): {"y": -(f - 11) * 6, "rotation": (f - 11) * 8} for f in range(12, 23)}},
        {"name": "click", "symbol": "TrolleyClickPD"}]
    out.append({"name": "TrolleyClickPD", "frames": 2, "stops": "all", "labels": {"out": 1, "over": 2},
                "bounds": {"width": TROLLEY_W, "height": TROLLEY_H},
                "shapes": [rect(0, 0, TROLLEY_W, TROLLEY_H, {"color": "#FFFFFF", "alpha": 0.0})],
                "comment": "A trolley's pick area, 96 x 96: out (1, nothing drawn), over (2, a yellow frame while "
                           "the pointer is on a trolley that can be picked); both stop.",
                "children": [{"name": "frame", "symbol": "TrolleyHoverPD", "frames": 2}]})
    out.append(pose("TrolleyHoverPD", [rect(-6, -6, TROLLEY_W + 12, TROLLEY_H + 12,
                                            {"color": "#FFE040", "alpha": 0.15}, "#FFE040", 8)]))
    # ---- levers -----------------------------------------------------------------------------
    out.append(pose("LeverBasePD", [rect(0, 56, 20, 10, "#303030")]))
    out.append(pose("LeverStickPD", [rect(8, 0, 4, 60, "#A0A0A0"), ellipse(2, -8, 16, 16, "#E02020", "#600000")]))
    out.append(pose("LeverDonePD", [rect(8, 44, 40, 4, "#A0A0A0"), ellipse(44, 38, 16, 16, "#20A020", "#004000")]))
    out.append({"name": "LeverPD", "frames": 10, "labels": {"wait": 1, "open": 2, "finish": 10}, "stops": [1, 9, 10],
                "comment": "A trolley's lever, 20 x 66: wait (1, upright, red knob), open (2-9, pulled down and "
                           "stays down on 9), finish (10, lying flat, green knob: done); stops on 1, 9 and 10.",
                "children": [{"name": "base", "symbol": "LeverBasePD"},
                             {"name": "stick", "symbol": "LeverStickPD", "frames": [1, 9],
                              "keys": {str(f): {"rotation": (f - 1) * 10, "y": (f - 1) * 3} for f in range(2, 10)}},
                             {"name": "done", "symbol": "LeverDonePD", "frames": 10}]})
    # ---- paid marks -------------------------------------------------------------------------
    out.append(pose("PaidTagPD", [rect(8, 0, 80, 22, "#20A040", "#004010", 6)],
                    [label_text("word", "PAID", 8, 2, 80, 14, "#FFFFFF")]))
    out.append({"name": "PaidPD", "frames": 2, "stops": "all", "labels": {"hide": 1, "show": 2},
                "comment": "A trolley's paid mark: hide (1, nothing), show (2, a green PAID tag over the trolley); "
                           "both stop.",
                "children": [{"name": "tag", "symbol": "PaidTagPD", "frames": 2}]})
    # ---- the mascot -------------------------------------------------------------------------
    names = mascot_poses("BonusPell", "#2060C0", out)
    table = [("blink", 8, "Blink", ob.blink()), ("upRight", 16, "Stand", lean(16)), ("upLeft", 16, "Stand", lean(-16)),
             ("pull", 20, "Pull", ob.bob(12)), ("pull2", 16, "Pull", ob.bob(6)), ("lose", 20, "Sad", ob.bob(4)),
             ("lose2", 24, "Sad", shake()), ("get", 16, "Happy", ob.bob(16)), ("turn", 16, "Stand", lean(8))]
    runs = mascot_runs(names, table, "") + mascot_runs(names, table, "U")
    frame = 1
    parts = []
    for label, n, _, _, _ in runs:
        parts.append("%s %d-%d" % (label, frame, frame + n - 1))
        frame += n
    runs_symbol("BonusPellidorPD", runs,
                "Pellidor on the bonus screen, 192 wide, over trolley 0 when placed at x %d (the game moves him to "
                "each trolley's x - 48): %s; the U runs hold the umbrella (the fuse); every run stops on its last "
                "frame. %d frames." % (TROLLEY_X0 + MASCOT_DX, ", ".join(parts), frame - 1), out)
    # ---- the screen -------------------------------------------------------------------------
    out.append(pose("BonusMinePD", [rect(0, 0, 640, 360, grad("#2A3A4A", "#0E141A")),
                                    rect(0, 236, 640, 8, "#6A5A40"), rect(0, 248, 640, 112, "#3A2E20")],
                    [label_text("title", "PULL A LEVER", 0, 16, 640, 24, "#A0E0FF")]))
    children = [{"name": "wall", "symbol": "BonusMinePD"}]
    for i in range(5):
        x = TROLLEY_X0 + TROLLEY_PITCH * i
        children.append({"name": "lever%d" % (i + 1), "symbol": "LeverPD", "x": x + TROLLEY_W + 2, "y": TROLLEY_Y + 20})
        children.append({"name": "item%d" % (i + 1), "symbol": "TrolleyPD", "x": x, "y": TROLLEY_Y})
        children.append({"name": "paid%d" % (i + 1), "symbol": "PaidPD", "x": x, "y": TROLLEY_Y - 40})
        children.append({"name": "prize%d" % (i + 1), "symbol": "SlotDigits6", "x": x + 6, "y": TROLLEY_Y + 32})
    children.append({"name": "pellidor", "symbol": "BonusPellidorPD", "x": TROLLEY_X0 + 2 * TROLLEY_PITCH + MASCOT_DX})
    out.append({"name": "BonusGamePD", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine PD's bonus screen, 640 x 360 over the strip: trolleys item1 to item5 (x 32 + 120 i, "
                           "y %d, each with its pick area click), levers lever1 to lever5 at their right, paid marks "
                           "paid1 to paid5 above them, six-place prize displays prize1 to prize5 on them (a prize "
                           "of up to 999999 total bets shows in full) and the mascot pellidor. 1 frame." % TROLLEY_Y})


def super_game(out):
    out.append(pose("CrateClosedPD", [rect(0, 0, CRATE_W, CRATE_H, grad("#B07838", "#6A4018"), "#2A1606", 4),
                                      poly([[6, 6], [CRATE_W - 6, CRATE_H - 6], [CRATE_W - 14, CRATE_H - 6],
                                            [6, 14]], "#5A3210"),
                                      poly([[CRATE_W - 6, 6], [6, CRATE_H - 6], [14, CRATE_H - 6],
                                            [CRATE_W - 6, 14]], "#5A3210")],
                    [label_text("word", "?", 0, 50, CRATE_W, 24, "#FFF0D0")]))
    out.append(pose("CrateBrokenPD", [poly([[0, 60], [40, 90], [70, 70], [128, 100], [128, 128], [0, 128]],
                                           "#6A4018", "#2A1606"),
                                      ellipse(20, 30, 90, 50, {"color": "#C0B0A0", "alpha": 0.6})],
                    [label_text("word", "EMPTY", 0, 100, CRATE_W, 14, "#E0D0C0")]))
    out.append(pose("CrateGoldPD", [rect(0, 30, CRATE_W, CRATE_H - 30, grad("#B07838", "#6A4018"), "#2A1606", 4),
                                    poly([[8, 34], [34, 6], [64, -6], [94, 6], [120, 34]], "#FFD000", "#806000")],
                    [label_text("word", "GOLD", 0, 100, CRATE_W, 14, "#FFF0A0")]))
    out.append(pose("CrateEmptyPD", [rect(0, 30, CRATE_W, CRATE_H - 30, grad("#B07838", "#6A4018"), "#2A1606", 4),
                                     rect(8, 30, CRATE_W - 16, 12, "#201008")]))
    runs_symbol("SuperCratePD", [
        ("lose", 12, "CrateClosedPD", None, None),
        ("win", 12, "CrateGoldPD", ob.rise(16), "endWin"),
        ("empty", 1, "CrateEmptyPD", None, None),
    ], "A crate of the super screen, 128 x 128: lose (1-12: frame 1 is the closed crate at rest; played, it "
       "breaks to dust on 2-12; endLose on 12), win (13-24, gold bursting out; endWin on 24), empty (25, the "
       "opened crate the prize stands on); every run stops on its last frame. 25 frames.", out,
       {"width": CRATE_W, "height": CRATE_H})
    crate = out[-1]
    crate["labels"]["endLose"] = 12
    crate["children"] = [c for c in crate["children"]]
    crate["children"][0]["frames"] = [1, 1]
    crate["children"].insert(1, {"name": "pose", "symbol": "CrateBrokenPD", "frames": [2, 12],
                                 "keys": {str(f): {"alpha": round(1 - (f - 2) * 0.05, 2)} for f in range(3, 13)}})
    out.append(pose("ShadowPatchPD", [ellipse(-10, CRATE_H - 14, CRATE_W + 20, 28, {"color": "#000000", "alpha": 0.5})]))
    out.append(pose("ShadowCloudPD", [rect(-8, -8, CRATE_W + 16, CRATE_H + 16, {"color": "#000000", "alpha": 0.55}, radius=12)]))
    out.append({"name": "SuperShadowPD", "frames": 13, "labels": {"hide": 1, "play": 2}, "stops": [1, 2, 13],
                "comment": "A crate's shadow: hide (1, nothing), play (2: a shadow patch under the chosen crate, "
                           "still; played on a loss, 3-13: a dark cloud over it, thickest on 13); stops on 1, 2 and 13.",
                "children": [{"name": "patch", "symbol": "ShadowPatchPD", "frames": [2, 13]},
                             {"name": "cloud", "symbol": "ShadowCloudPD", "frames": [3, 13], "alpha": 0.1,
                              "keys": {str(f): {"alpha": round(0.1 + (f - 3) * 0.09, 2)} for f in range(4, 14)}}]})
    out.append(pose("ShadowMiddlePD", [rect(0, 0, 640, 360, {"color": "#000000", "alpha": 0.35})]))
    out.append({"name": "SuperShadowCPD", "frames": 2, "stops": "all", "labels": {"play": 1, "hide": 2},
                "comment": "The shadow over the screen between the crates: play (1, dimmed while waiting), hide (2); "
                           "both stop.",
                "children": [{"name": "dim", "symbol": "ShadowMiddlePD", "frames": 1}]})
    out.append(pose("ArrowPD", [poly([[0, 10], [40, 10], [40, 0], [60, 20], [40, 40], [40, 30], [0, 30]],
                                     "#FFE040", "#806000")]))
    out.append({"name": "ArrowBobPD", "frames": 16,
                "comment": "The arrow swinging left and right: 16 frames, no stop (it loops).",
                "children": [{"name": "arrow", "symbol": "ArrowPD",
                              "keys": {str(f): {"x": round(10 * (1 - abs(2 * (f - 1) / 15 - 1)), 1),
                                                "scaleX": 1 if f <= 8 else -1} for f in range(2, 17)}}]})
    out.append({"name": "SuperArrowPD", "frames": 2, "stops": "all", "labels": {"play": 1, "hide": 2},
                "comment": "The pointing arrow between the crates: play (1, the arrow swinging in a 16-frame loop), "
                           "hide (2, nothing); both stop.",
                "children": [{"name": "swing", "symbol": "ArrowBobPD", "frames": 1}]})
    names = mascot_poses("SuperPell", "#2060C0", out)
    table = [("blink", 8, "Blink", ob.blink()), ("left", 16, "Stand", lean(-16)), ("right", 16, "Stand", lean(16)),
             ("open", 20, "Pull", ob.bob(12)), ("win", 24, "Happy", ob.bob(16)), ("fico", 24, "Sad", shake())]
    runs = mascot_runs(names, table, "") + mascot_runs(names, table, "U")
    frame = 1
    parts = []
    for label, n, _, _, _ in runs:
        parts.append("%s %d-%d" % (label, frame, frame + n - 1))
        frame += n
    runs_symbol("SuperPellidorPD", runs,
                "Pellidor on the super screen, 192 wide: %s; the U runs hold the umbrella; every run stops on its "
                "last frame. %d frames." % (", ".join(parts), frame - 1), out)
    out.append({"name": "SuperPellidorPosPD", "frames": 3, "stops": "all", "labels": {"wait": 1, "left": 2, "right": 3},
                "comment": "The mascot's place: wait (1, between the crates), left (2, beside the left crate), right "
                           "(3, beside the right crate); all stop. The mascot pellidor stays the same clip on all three.",
                "children": [{"name": "pellidor", "symbol": "SuperPellidorPD", "x": 224, "y": -60,
                              "keys": {"2": {"x": CRATE_X[0] + CRATE_W - 56}, "3": {"x": CRATE_X[1] - 136}}}]})
    out.append(pose("SuperBackPD", [rect(0, 40, 640, 280, {"color": "#101820", "alpha": 0.6}, radius=16)],
                    [label_text("title", "LEFT OR RIGHT?", 0, 48, 640, 22, "#A0E0FF")]))
    children = [{"name": "back", "symbol": "SuperBackPD"},
                {"name": "shadowC", "symbol": "SuperShadowCPD"}]
    for s in range(2):
        children.append({"name": "shadow%d" % (s + 1), "symbol": "SuperShadowPD", "x": CRATE_X[s], "y": CRATE_Y})
    for s in range(2):
        children.append({"name": "item%d" % (s + 1), "symbol": "SuperCratePD", "x": CRATE_X[s], "y": CRATE_Y})
        children.append({"name": "prize%d" % (s + 1), "symbol": "SlotDigits6", "x": CRATE_X[s] + 22,
                         "y": CRATE_Y + 54})
    children += [{"name": "arrow", "symbol": "SuperArrowPD", "x": 290, "y": 100},
                 {"name": "pellidorPos", "symbol": "SuperPellidorPosPD"}]
    out.append({"name": "SuperGamePD", "frames": 1, "stops": "all", "children": children,
                "comment": "Machine PD's super screen, drawn over its main screen (640 x 360, the reels seen through "
                           "its dimmed panel): crates item1 and item2 (x %d and %d, y %d) over their shadows shadow1 "
                           "and shadow2, six-place prize displays prize1 and prize2 on them, the middle shadow "
                           "shadowC, the arrow and the mascot's place pellidorPos holding pellidor. 1 frame."
                           % (CRATE_X[0], CRATE_X[1], CRATE_Y)})


def main():
    out = []
    bonus(out)
    super_game(out)
    art = {"format": 1,
           "comment": "Machine PD's bonus and super screens, written by tools/pellidor_bonus.py.",
           "sounds": [{"name": n, "file": "sounds/pd/%s.wav" % n, "durationMs": d} for n, d in SOUNDS],
           "symbols": out}
    with open(OUT, "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
