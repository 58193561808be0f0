#!/usr/bin/env python3
"""Writes the art of machines PD, BB, VC and TZ (../pellidor.json, ../bramblo.json, ../vorrick.json,
../tazzeli.json) from machine OT's layout: the same parts and frame counts, each machine with its
own reel symbols, plates and colours (machine_faces.py), its own score board, characters and
names, and its own bonus and super screens where its <root>_bonus.json holds them.

    machine_art.py

Run it after changing OT's art or the machines here; the JSON it writes is what the program
loads. OT's file loads first, so the sounds it registers serve all five."""
import colorsys
import copy
import json
import os
import re

import machine_faces
import slot_screens

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "ostravin.json")

# code, root symbol, game word, hue turn (degrees) of the parts that keep OT's drawing
MACHINES = [
    ("PD", "Pellidor", "PELLIDOR", 200),
    ("BB", "Bramblo", "BRAMBLO", 60),
    ("VC", "Vorrick", "VORRICK", 270),
    ("TZ", "Tazzeli", "TAZZELI", 140),
]
# Symbols with a win animation besides symbol 0's play1: VC's bonus symbol 1, PD's symbol 2.
ANIMATED = {"PD": [2], "BB": [], "VC": [1], "TZ": []}
COLOR = re.compile(r"^#[0-9A-Fa-f]{6}$")


def turn(color, degrees):
    r, g, b = (int(color[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    r, g, b = colorsys.hls_to_rgb((h + degrees / 360) % 1, l, s)
    return "#%02X%02X%02X" % tuple(round(v * 255) for v in (r, g, b))


def rewrite(node, names, code, degrees):
    """Renames OT's symbols to the machine's and turns every colour."""
    if isinstance(node, dict):
        return {k: rewrite(v, names, code, degrees) for k, v in node.items()}
    if isinstance(node, list):
        return [rewrite(v, names, code, degrees) for v in node]
    if isinstance(node, str):
        if node in names:
            return names[node]
        if COLOR.match(node):
            return turn(node, degrees)
    return node


def symbol(art, name):
    return next(s for s in art["symbols"] if s["name"] == name)


# The symbols each machine's root shows as its bonus_game and super_game. A machine's
# <root>_bonus.json (loaded before its own file) holds them once its games have art; until then
# this file draws a plain screen of that name.
BONUS_SCREENS = {
    "PD": {"bonus_game": "BonusGamePD", "super_game": "SuperGamePD"},
    "BB": {"bonus_game": "BonusGameBB", "super_game": "SuperGameBB"},
    "VC": {"bonus_game": "BonusGameVC", "super_game": "SuperGameVC"},
    "TZ": {"bonus_game": "BonusGameTZ"},
}


def bonus_symbols(root):
    """The symbol names of the machine's own bonus file, empty while it has none."""
    path = os.path.join(HERE, "..", root.lower() + "_bonus.json")
    if not os.path.exists(path):
        return set()
    with open(path) as f:
        return {s["name"] for s in json.load(f)["symbols"]}


def screens(art, top, code, root, word, degrees):
    """Points the root's bonus_game and super_game at the machine's own symbols, drawing a plain
    screen for each that its bonus file does not hold yet."""
    own = bonus_symbols(root)
    for clip, name in BONUS_SCREENS[code].items():
        for c in top["children"]:
            if c["name"] == clip:
                c["symbol"] = name
        if name in own:
            continue
        what = "BONUS GAME" if clip == "bonus_game" else "SUPER GAME"
        # PD's super screen stands over its main screen: a banner, not a whole screen.
        full = not (code == "PD" and clip == "super_game")
        art["symbols"].insert(len(art["symbols"]) - 1, {
            "name": name, "frames": 1, "stops": "all",
            "comment": "Machine %s's %s until it has art of its own: %s, 1 frame (stops)."
                       % (code, what.lower(), "640 x 480" if full else "a banner 640 x 40 over the main screen"),
            "shape": {"width": 640, "height": 480 if full else 40, "color": turn("#402010", degrees),
                      "alpha": 1 if full else 0.8},
            "children": [{"name": "caption", "text": "%s %s" % (word, what), "x": 0, "y": 200 if full else 8,
                          "width": 640, "height": 30, "size": 22, "align": "center", "bold": True,
                          "color": "#FFFFFF"}]})


def bonus_sounds(art, code, root):
    """The machine's sound channel also plays the sounds its bonus file registers."""
    path = os.path.join(HERE, "..", root.lower() + "_bonus.json")
    if not os.path.exists(path):
        return
    with open(path) as f:
        names = [s["name"] for s in json.load(f).get("sounds", [])]
    channel = symbol(art, "SoundChannel" + code)
    for name in names:
        if name in channel["labels"]:
            continue
        channel["frames"] += 1
        channel["labels"][name] = channel["frames"]
        channel["sounds"][str(channel["frames"])] = name
        channel["comment"] = channel["comment"][:-1] + ", %s (%d)." % (name, channel["frames"])


def faces(art, code):
    """The machine's own symbols on its own plates, the reels' streaks in their colours, and the
    machine's colours on its screen, reels, lamps and score board."""
    m = machine_faces.MACHINES[code]
    look = m["look"]
    for i, (label, (light, dark), ink, figure) in enumerate(m["symbols"]):
        face = symbol(art, "SymbolFace%s%d" % (code, i))
        face["comment"] = "Symbol %d (%s) standing still: 1 frame." % (i, label)
        face["shapes"] = [{"type": "rect", "x": 1, "y": 1, "width": 94, "height": 94, "radius": look["radius"],
                           "fill": {"gradient": [{"at": 0, "color": light}, {"at": 1, "color": dark}], "angle": 90},
                           "stroke": {"color": look["edge"], "width": 3}}] + figure
        x, y, w, h = machine_faces.NAME_BOX
        face["children"] = [{"name": "name", "text": label, "x": x, "y": y, "width": w, "height": h,
                             "size": machine_faces.name_size(label), "align": "center", "color": ink, "bold": True}]
        symbol(art, "ReelStreak%s%d" % (code, i))["shapes"][0]["fill"] = {"color": dark, "alpha": 0.8}
    for name, key in (("MainGame", "background"), ("ReelBack", "reelBack"), ("LampLight", "lamp"),
                      ("LampLightRight", "lampRight"), ("Tablo", "board")):
        sym = symbol(art, name + code)
        if "shape" in sym:
            sym["shape"]["color"] = look[key]
    for c in symbol(art, "Tablo" + code)["children"]:
        if "text" in c:
            c["color"] = look["ink"]
    cell = symbol(art, "Symbol" + code)
    for s in ANIMATED[code]:
        # play(s + 1): 8 frames of symbol s blinking under the glow, then stop(s + 1), resting.
        first = cell["frames"] + 1
        cell["frames"] += 9
        cell["labels"]["play%d" % (s + 1)] = first
        cell["labels"]["stop%d" % (s + 1)] = first + 8
        cell["stops"].append(first + 8)
        cell["children"].append({"name": "face", "symbol": "SymbolFace%s%d" % (code, s), "frames": [first, first + 8]})
        cell["children"].append({"name": "glow", "symbol": "SymbolGlow" + code, "frames": [first, first + 7],
                                 "keys": {str(f): {"visible": (f - first) % 2 == 0} for f in range(first, first + 8)}})
        cell["comment"] += (" play%d: frames %d to %d (8 frames), symbol %d blinking, then stop%d (%d, stops), where "
                            "it rests as symbol %d." % (s + 1, first, first + 7, s, s + 1, first + 8, s))


# OT's reels: cells 96 high, 16 apart, the top row at y 30 of the screen.
OT_ROW_TOP, OT_PITCH, CELL = 30, 112, 96


def gapless(art, code):
    """PD's reels stand without gaps between their cells and without lamps: the cells at the rest
    places a gap of 0 gives (144, 240, 336, 432 and 48 inside the reel), the window three cells
    high, the rows 96 apart on the screen, centred where OT's stand; pay lines and markers follow."""
    top = OT_ROW_TOP + (3 * OT_PITCH - 16 - 3 * CELL) // 2
    rest = {"el1": 432, "el2": 336, "el3": 240, "el4": 144, "el5": 48}
    for k in range(1, 6):
        reel = symbol(art, "Reel%s%d" % (code, k))
        for c in reel["children"]:
            if c["name"] in rest:
                c["y"] = rest[c["name"]]
            if c["name"] == "window":
                c["y"] = 144
        reel["comment"] = reel["comment"].replace("the motion-blur clip", "without gaps (rest places 144, 240, "
                                                                        "336, 432, 48), the motion-blur clip")
    symbol(art, "ReelWindow" + code)["shape"]["height"] = 3 * CELL
    symbol(art, "ReelBack" + code)["shape"]["height"] = 3 * CELL + 16
    main = symbol(art, "MainGame" + code)
    main["children"] = [c for c in main["children"] if not re.match(r"^blink\d$", c["name"])]
    for c in main["children"]:
        if re.match(r"^rail\d$", c["name"]):
            c["y"] = top - 144
        elif c["name"] == "reelBack":
            c["y"] = top - 8
        elif re.match(r"^num\d$", c["name"]):
            c["y"] += top - OT_ROW_TOP
    for c in symbol(art, "WinCells" + code)["children"]:
        c["y"] = top + int(c["name"][-1]) * CELL
    for n in range(1, 10):
        for kind in ("Lit", "Faint"):
            line = symbol(art, "PayLine%s%s%d" % (kind, code, n))
            for point in line["shapes"][0]["points"]:
                row = round((point[1] - OT_ROW_TOP - CELL / 2) / OT_PITCH)
                point[1] = top + row * CELL + CELL / 2
    main["comment"] += " PD: reels without gaps or lamps, window rows at y %d, %d and %d." % (
        top, top + CELL, top + 2 * CELL)


def captions(art, code):
    """Names over the score board's numbers, so that the credit, the bets and the total bet are
    told apart; PD's bets stand on its main screen and are named there."""
    ink = machine_faces.MACHINES[code]["look"]["ink"]
    board = symbol(art, "Tablo" + code)
    shown = {c["name"]: c for c in board["children"]}
    # display, caption, the middle of the cells the number takes (6 of the credit's 8)
    names = [("creditText", "CREDIT", 70), ("bplLText", "BET", 14), ("bplRText", "BET", 14),
             ("totalBetText", "TOTAL BET", 42 if code != "TZ" else 35)]
    for display, label, middle in names:
        if display not in shown:
            continue
        c = shown[display]
        x = c["x"] + middle - 50
        # On every frame that shows the numbers: 1 to 4, and PD's super frame (6).
        for frames in ([1, 4], [6, 6])[:2 if board["frames"] >= 6 else 1]:
            board["children"].append({"name": display[:-4] + "Caption", "text": label, "frames": frames, "x": x,
                                      "y": 22, "width": 100, "height": 16, "size": 11, "align": "center",
                                      "color": ink})
    if code == "PD":
        main = symbol(art, "MainGamePD")
        for display, x in (("bplLText", 150), ("bplRText", 480)):
            main["children"].append({"name": display[:-4] + "Caption", "text": "BET", "x": x - 44, "y": 6,
                                     "width": 40, "height": 18, "size": 11, "align": "right", "color": ink})
    board["comment"] += " Captions over the credit, the bets and the total bet on frames 1 to 4%s." % (
        " and 6" if board["frames"] >= 6 else "")


# The characters and machine clips each main screen holds in place of OT's man, steam and fire:
# instance name, runs (label, frames), colour, x, y, scale, looping labels. Every run stops on its
# last frame unless it loops.
def _fused(runs):
    return runs + [(label + "F", n) for label, n in runs]


MASCOTS = {
    "PD": [("pellidor", [("init", 10), ("take", 20), ("bam", 16), ("wipe", 20), ("chSm1", 20), ("chSm2", 20),
                         ("smile", 24), ("yawn", 30), ("blink", 8), ("check", 20)], "#C08040", 596, 0, 0.5, ()),
           ("mouse", [("up", 12), ("down", 12), ("umbrellaU", 24), ("blink", 8), ("scratch", 16), ("upU", 12),
                      ("blinkU", 8), ("scratchU", 16)], "#A0A0A0", 0, 0, 0.3, ()),
           ("gear", [("play", 8)], "#808080", 560, 0, 0.22, ("play",)),
           ("carbon", [("loop", 12), ("play", 8)], "#404040", 536, 0, 0.22, ())],
    "BB": [("tamrik", _fused([("breath", 40), ("play", 30), ("look", 20), ("win", 30), ("dance", 40)]), "#40C040",
            596, 0, 0.5, ()),
           ("eye", _fused([("blink", 8), ("rotateL", 16), ("rotateR", 16)]), "#F0F0F0", 0, 0, 0.3, ())],
    "VC": [("man", [("Smoke", 30), ("Lead", 20), ("Blink", 8), ("Drink", 30), ("Jam", 20), ("Asleep", 30),
                    ("Sleep", 40), ("Awake", 20), ("manToastUp", 16), ("manToastDown", 16)], "#8060C0", 596, 0, 0.5,
            ())],
    "TZ": [("strawberry", [("lineWin", 20), ("closeEyes", 16), ("rollEyes_cw", 24), ("rollEyes_ccw", 24)],
            "#E03040", 596, 0, 0.5, ())],
}
KEY_LEVELS = [str(n) for n in range(10)] + ["+"]


def key_meter(code):
    """VC's key meter: hide (1, nothing shown), then "key" + each level 0 to 9 and "+", 20
    frames each, the level's name in a plate, stopping on its last frame."""
    labels, kids, stops = {"hide": 1}, [], [1]
    for i, level in enumerate(KEY_LEVELS):
        first = 2 + i * 20
        labels["key" + level] = first
        stops.append(first + 19)
        kids.append({"name": "plate", "symbol": "KeyPlate" + code, "frames": [first, first + 19],
                     "keys": {str(f): {"alpha": 1.0 if (f - first) % 10 < 7 else 0.7} for f in range(first, first + 20)}})
        kids.append({"name": "level", "text": "SUPER KEY FULL" if level == "+" else "KEY LEVEL " + level,
                     "frames": [first, first + 19], "x": 0, "y": 14, "width": 240, "height": 30, "size": 22,
                     "align": "center", "color": "#FFE040", "bold": True})
    return [{"name": "KeyPlate" + code, "frames": 1, "stops": "all",
             "shapes": [{"type": "rect", "width": 240, "height": 60, "radius": 12, "fill": {"color": "#000000",
                                                                                            "alpha": 0.8},
                         "stroke": {"color": "#FFE040", "width": 3}}]},
            {"name": "KeyMeter" + code, "frames": 1 + 20 * len(KEY_LEVELS), "labels": labels, "stops": stops,
             "comment": "The key meter, 240 x 60: hide (1, nothing shown), then key0 to key9 and key+ (the super "
                        "key), 20 frames each from frame 2 (key0 2-21, ..., key+ 202-221), each stops on its last "
                        "frame.",
             "children": kids}]


def mascots(art, code):
    """The machine's own characters on its main screen, instead of OT's man, steam and fire."""
    main = symbol(art, "MainGame" + code)
    gone = {"man", "steam", "fire"}
    main["children"] = [c for c in main["children"] if c["name"] not in gone]
    art["symbols"] = [s for s in art["symbols"]
                      if not re.match(r"^(Man|ManPart\w+|Steam|SteamPuff|Fire|FireFlame)%s$" % code,
                                      s["name"])]
    made = []
    for name, runs, color, x, y, scale, loop in MASCOTS[code]:
        sym = "Main%s%s" % (name[0].upper() + name[1:], code)
        made += slot_screens.runs_symbol(sym, runs, color, "The main screen's " + name, loop=loop)
        main["children"].append({"name": name, "symbol": sym, "x": x, "y": y, "scaleX": scale, "scaleY": scale})
    if code == "VC":
        made += key_meter(code)
        main["children"].append({"name": "msgKey", "symbol": "KeyMeter" + code, "x": 200, "y": 160})
    index = art["symbols"].index(main)
    art["symbols"][index:index] = made


def build(ot, code, root, word, degrees):
    names = {s["name"]: re.sub(r"OT(\d*)$", code + r"\1", s["name"]) for s in ot["symbols"]}
    names["Ostravin"] = root
    art = rewrite(copy.deepcopy(ot), names, code, degrees)
    art["comment"] = ("Machine %s (%s): its shell's art, made by tools/machine_art.py from OT's layout with its "
                      "own colours, symbols and score board. Placeholder art of our own; uses slots_common.json, "
                      "its screens file and the sounds of ostravin.json." % (code, root))
    del art["sounds"]
    # The risk screen, the strip and the help pages are the machine's own (screens_*.json).
    own = ("Risk", "Msg", "Help")
    art["symbols"] = [s for s in art["symbols"] if not s["name"].startswith(own)]
    for s in art["symbols"]:
        for c in s.get("children", []):
            if c.get("text") == "OT":
                c["text"] = code
            if isinstance(c.get("text"), str):
                c["text"] = c["text"].replace("OSTRAVIN", word).replace("Ostravin", root)
    faces(art, code)
    top = symbol(art, root)
    screens(art, top, code, root, word, degrees)
    bonus_sounds(art, code, root)
    board = symbol(art, "Tablo" + code)
    kids = board["children"]
    if code == "BB":
        # The lines in a display of their own over the win's; the bet in two cells each side.
        for c in kids:
            if c["name"] in ("bplLText", "bplRText"):
                c["symbol"] = "SlotDigits2"
        board["children"] = [c for c in kids if c["name"] not in ("bplLHalfText", "bplRHalfText")]
        board["children"].append({"name": "lineText", "symbol": "SlotDigits6", "x": 298, "y": 40,
                                  "keys": {"5": {"visible": False}}})
        board["comment"] += " BB: lineText (6 cells) over winText; bplLText and bplRText have 2 cells, no halves."
    if code == "TZ":
        for c in kids:
            if c["name"] == "totalBetText":
                c["symbol"] = "SlotDigits5"
                c["x"] = 550
        board["comment"] += " TZ: totalBetText has 5 cells."
        top["children"] = [c for c in top["children"] if c["name"] != "super_game"]
    if code == "PD":
        # The bet-per-line displays stand on the main screen, under the board's row of digits.
        bets = [c for c in kids if c["name"].startswith("bpl")]
        board["children"] = [c for c in kids if not c["name"].startswith("bpl")]
        main = symbol(art, "MainGamePD")
        for c in bets:
            c = dict(c)
            c.pop("keys", None)
            c["y"] = 4
            main["children"].append(c)
        board["comment"] += " PD: the bet-per-line displays are on the main screen (y 4, above the reels)."
        # The super screen stands over the main screen with the board on a frame of its own.
        board["frames"] = 6
        board["labels"]["super"] = 6
        for c in board["children"]:
            if c["name"] == "caption" and c["frames"] == 4:
                board["children"].append(dict(c, text="SUPER", frames=6))
                break
        for c in board["children"]:
            if "keys" in c:
                c["keys"]["6"] = {"visible": True}
        board["comment"] += " PD: super (6), the digits shown again, caption SUPER."
    if code == "PD":
        gapless(art, code)
    captions(art, code)
    mascots(art, code)
    top["comment"] = ("Machine %s's root: 1 frame (stops). Screens 640 x 480; the strip (40 high) at y 360 and "
                      "the score board (80 high) at y 400; the frame meter top right and the info text over the "
                      "message screen.%s" % (code, " No super screen." if code == "TZ" else ""))
    return art


def main():
    with open(SOURCE) as f:
        ot = json.load(f)
    for code, root, word, degrees in MACHINES:
        art = build(ot, code, root, word, degrees)
        with open(os.path.join(HERE, "..", root.lower() + ".json"), "w") as f:
            json.dump(art, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
