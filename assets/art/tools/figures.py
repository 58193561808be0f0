"""The machines' characters as drawn figures whose runs move them: a body, a head with eyes,
lids and a mouth, two arms and the props a run needs (a hard hat, an umbrella, a cup, a pipe,
sleep's Zs, stars), each a part of its own that the run places frame by frame. No run's name is
drawn. Used by slot_screens.py and machine_art.py for the main, risk and help screens.

character(name, runs, color, comment_what, w, h, loop) returns the part symbols and the
character's own symbol, whose frames, labels and stops are those of the runs: each (label,
frames) run in turn, each stopping on its last frame unless its label is in `loop`; a run named
"hide" shows nothing. The label decides the motion (win: arms up and a jump, blink: the lids,
sleep: eyes shut under rising Zs, ...); a label ending in "F" or "U" (the fuse) adds the red
hard hat or the umbrella; "-R" is ignored."""
import math
import re

SKIN = "#F2C79A"
INK = "#201008"


def E(x, y, w, h, fill, stroke=None, sw=2):
    e = {"type": "ellipse", "x": x, "y": y, "width": w, "height": h, "fill": fill}
    if stroke:
        e["stroke"] = {"color": stroke, "width": sw}
    return e


def R(x, y, w, h, fill, radius=0, stroke=None, sw=2):
    r = {"type": "rect", "x": x, "y": y, "width": w, "height": h, "fill": fill}
    if radius:
        r["radius"] = radius
    if stroke:
        r["stroke"] = {"color": stroke, "width": sw}
    return r


def P(points, fill, stroke=None, sw=2):
    p = {"type": "polygon", "points": [[round(a, 1), round(b, 1)] for a, b in points], "fill": fill}
    if stroke:
        p["stroke"] = {"color": stroke, "width": sw}
    return p


def L(points, color, width=3):
    return {"type": "polyline", "points": [[round(a, 1), round(b, 1)] for a, b in points],
            "stroke": {"color": color, "width": width}}


def arc(cx, cy, rx, ry, a0, a1, steps=10):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def star(cx, cy, ro, ri, n=5):
    return [(cx + (ro if i % 2 == 0 else ri) * math.cos(-math.pi / 2 + i * math.pi / n),
             cy + (ro if i % 2 == 0 else ri) * math.sin(-math.pi / 2 + i * math.pi / n)) for i in range(2 * n)]


def shade(color, f):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    c = [max(0, min(255, round(v * f if f < 1 else v + (255 - v) * (f - 1)))) for v in (r, g, b)]
    return "#%02X%02X%02X" % tuple(c)


# ---- the kinds of figure: their parts, drawn round each part's own origin ----------------
# A part: (name, shapes, x, y) with x, y its place in the 80 x 100 box of the character.

def humanoid(color, kind):
    """A person or an animal standing: legs, body, arms from the shoulders, a head with a face."""
    dark = shade(color, 0.55)
    skin = {"mouse": "#B8B8C0", "tamrik": "#8A5A30"}.get(kind, SKIN)
    face = {"tamrik": "#E8C090", "mouse": "#D8D0D8"}.get(kind, skin)
    head = []
    if kind == "mouse":
        head += [E(-24, -26, 22, 22, skin, "#606068"), E(2, -26, 22, 22, skin, "#606068"),
                 E(-20, -22, 14, 14, "#F0A0B0"), E(6, -22, 14, 14, "#F0A0B0")]
    if kind == "tamrik":
        head += [E(-25, -8, 14, 14, skin, INK), E(11, -8, 14, 14, skin, INK)]
    head += [E(-18, -18, 36, 36, skin, INK)]
    if kind in ("tamrik", "mouse"):
        head += [E(-13, -6, 26, 22, face)]
    if kind == "mouse":
        head += [E(-3, 4, 6, 5, "#302030"), L([(-4, 6), (-16, 3)], "#404040", 1), L([(4, 6), (16, 3)], "#404040", 1)]
    if kind == "dwarf":
        head += [P([(-18, 2), (18, 2), (14, 20), (0, 30), (-14, 20)], "#C0C0C8", "#707078"),
                 P([(-17, -8), (17, -8), (0, -40)], color, dark)]
    if kind == "diver":
        head += [R(-19, -22, 38, 10, "#FFFFFF", 4, "#2040A0"), R(-19, -14, 38, 4, "#2040A0")]
    if kind == "man":
        head += [R(-20, -16, 40, 6, "#5A3A1A", 2), R(-13, -26, 26, 12, "#5A3A1A", 4)]
    parts = [("legs", [R(-14, 0, 10, 16, dark, 4), R(4, 0, 10, 16, dark, 4), E(-18, 12, 16, 8, INK), E(2, 12, 16, 8, INK)],
              40, 80),
             ("armL", [R(-5, 0, 10, 28, color, 5, dark), E(-7, 24, 14, 14, skin, INK)], 20, 50),
             ("armR", [R(-5, 0, 10, 28, color, 5, dark), E(-7, 24, 14, 14, skin, INK)], 60, 50),
             ("body", [E(-24, -20, 48, 42, color, dark), E(-14, -10, 28, 26, shade(color, 1.35))], 40, 64),
             ("head", head, 40, 30)]
    if kind == "mouse":
        parts.insert(0, ("tail", [L([(0, 0), (14, -4), (20, -16), (16, -26)], "#A08090", 3)], 58, 78))
    return parts


def strawberry(color, kind):
    dark = shade(color, 0.5)
    berry = [P([(0, 42), (-28, 6), (-30, -10), (-18, -26), (0, -28), (18, -26), (30, -10), (28, 6)], color, dark)]
    berry += [E(-20 + (i % 4) * 12 + (i // 4 % 2) * 6, -14 + (i // 4) * 12, 3, 5, "#FFE060") for i in range(12)]
    leaves = [P([(0, -26), (-22, -38), (-8, -30), (-6, -44), (0, -32), (6, -44), (8, -30), (22, -38)], "#30A030",
                "#105010")]
    return [("legs", [R(-12, 0, 6, 14, "#208020", 3), R(6, 0, 6, 14, "#208020", 3), E(-16, 10, 12, 7, INK),
                      E(4, 10, 12, 7, INK)], 40, 82),
            ("armL", [R(-3, 0, 6, 24, "#30A030", 3), E(-6, 20, 12, 12, "#FFFFFF", INK)], 14, 56),
            ("armR", [R(-3, 0, 6, 24, "#30A030", 3), E(-6, 20, 12, 12, "#FFFFFF", INK)], 66, 56),
            ("body", berry + leaves, 40, 54),
            ("head", [], 40, 44)]


FACE = {"eyes": [E(-13, -9, 12, 14, "#FFFFFF", INK, 1.5), E(1, -9, 12, 14, "#FFFFFF", INK, 1.5)],
        "pupils": [E(-10, -5, 6, 7, INK), E(4, -5, 6, 7, INK)],
        "smile": [L(arc(0, 6, 8, 5, 20, 160, 8), INK, 2)],
        "open": [E(-6, 4, 12, 10, "#701010", INK, 1.5)],
        "sad": [L(arc(0, 14, 8, 5, 200, 340, 8), INK, 2)]}


def face_parts(color, hx, hy, lid):
    """Eyes, pupils, lids and three mouths, all placed with the head."""
    return ([("eyes", FACE["eyes"], hx, hy), ("pupils", FACE["pupils"], hx, hy),
             ("lids", [R(-14, -10, 14, 9, lid, 4, INK, 1), R(0, -10, 14, 9, lid, 4, INK, 1)], hx, hy)]
            + [(m, FACE[m], hx, hy) for m in ("smile", "open", "sad")])


def props(color):
    return [("hat", [P(arc(0, 0, 22, 16, 180, 360), "#E02010", "#600000"), R(-26, -2, 52, 6, "#C01808", 3)]),
            ("umbrella", [P(arc(0, 0, 34, 20, 180, 360), "#4060E0", "#102060"), L([(0, 0), (0, 36)], "#402010", 3),
                          L(arc(-4, 36, 4, 4, 0, 180, 4), "#402010", 3)]),
            ("cup", [R(-6, -8, 12, 14, "#E0C060", 2, "#604000"), E(-5, -10, 10, 4, "#FFFFFF")]),
            ("pipe", [R(0, -2, 12, 3, "#5A3010"), R(10, -8, 7, 8, "#5A3010", 2)]),
            ("puff", [E(-6, -6, 12, 12, "#E8E8E8"), E(2, -12, 10, 10, "#F0F0F0")]),
            ("zz", [{"type": "polyline", "points": [[0, 0], [8, 0], [0, 8], [8, 8]], "stroke": {"color": "#FFFFFF",
                                                                                                 "width": 2}},
                    {"type": "polyline", "points": [[10, -12], [16, -12], [10, -6], [16, -6]],
                     "stroke": {"color": "#FFFFFF", "width": 2}}]),
            ("stars", [P(star(-14, 0, 7, 3), "#FFE020", "#A06000", 1), P(star(14, -6, 6, 2.5), "#FFE020", "#A06000", 1),
                       P(star(0, -14, 5, 2), "#FFFFFF")])]


# ---- motions ----------------------------------------------------------------------------

def wave(k, period, amp):
    return amp * math.sin(2 * math.pi * k / period)


def motion(label, k, n):
    """The pose of frame k (0 to n - 1) of a run: offsets and angles of the parts."""
    t = k / max(1, n - 1)
    l = re.sub(r"-r$", "", label.lower())
    if l.endswith(("f", "u")) and l[:-1] in KNOWN:
        l = l[:-1]
    if l.startswith("man") and l[3:] in KNOWN:
        l = l[3:]
    l = {"win-clouds": "win", "clouds-w": "win", "lose-clouds": "lose", "clouds-l": "lose",
         "clouds-f": "forward"}.get(l, l)
    p = {"dy": 0.0, "dx": 0.0, "headDy": 0.0, "armL": 8.0, "armR": -8.0, "lids": False, "px": 0.0, "py": 0.0,
         "mouth": "smile", "breath": 1.0, "zz": None, "puff": None, "cup": None, "pipe": False, "stars": None,
         "alpha": 1.0, "umbrellaOpen": 1.0}
    swing = abs(math.sin(math.pi * k / 6))
    if l == "blink" or l == "closeeyes":
        p["lids"] = n // 3 <= k < n - n // 3 or (l == "closeeyes" and k >= n // 3)
    elif l in ("sleep", "asleep"):
        p["lids"] = l == "sleep" or t > 0.4
        p["headDy"] = 3
        p["zz"] = (k % 20) / 20
        p["breath"] = 1 + wave(k, 20, 0.04)
        p["mouth"] = "open" if l == "sleep" else "smile"
    elif l in ("awake", "beawake"):
        p["lids"] = t < 0.3
        p["armL"] = 8 + 140 * math.sin(math.pi * t)
        p["armR"] = -p["armL"]
        p["mouth"] = "open" if 0.3 < t < 0.7 else "smile"
    elif l == "yawn":
        p["lids"] = 0.2 < t < 0.8
        p["mouth"] = "open" if 0.15 < t < 0.85 else "smile"
        p["armR"] = -150 * math.sin(math.pi * t)
    elif l in ("win", "linewin", "coolup", "handup", "get", "bam", "dance", "take", "smile", "chsm1", "chsm2",
               "init", "ready", "photo", "cooldown"):
        if l in ("win", "linewin", "coolup", "handup", "get", "bam"):
            up = min(1.0, t * 3) if l != "coolup" else t
            p["armL"] = 8 + 135 * up + wave(k, 8, 12) * up
            p["armR"] = -p["armL"]
            p["dy"] = -7 * swing if l != "coolup" else 0
            p["mouth"] = "open"
            if l == "bam":
                p["stars"] = t
        elif l == "cooldown":
            p["armL"] = 8 + 135 * (1 - t)
            p["armR"] = -p["armL"]
        elif l == "dance":
            p["armL"] = 60 + wave(k, 16, 70)
            p["armR"] = -60 + wave(k, 16, 70)
            p["dx"] = wave(k, 16, 5)
            p["dy"] = -5 * abs(math.sin(2 * math.pi * k / 16))
            p["mouth"] = "open"
        elif l == "take":
            p["armR"] = -100 * math.sin(math.pi * t)
            p["px"] = 3 * math.sin(math.pi * t)
        elif l in ("smile", "chsm1", "chsm2"):
            p["dy"] = -2 * swing
            p["mouth"] = "open" if (l == "chsm2") == (k % 8 < 4) else "smile"
        elif l == "init":
            p["alpha"] = min(1.0, 0.2 + t)
        elif l == "photo":
            p["armR"] = -165 if 0.2 < t < 0.8 else -165 * t * 5 if t <= 0.2 else -165 * (1 - t) * 5
            p["stars"] = 0.5 if 0.45 < t < 0.6 else None
    elif l in ("lose", "cry"):
        p["mouth"] = "sad"
        p["headDy"] = 3 * min(1.0, t * 2)
        p["armL"], p["armR"] = -4.0, 4.0
        p["lids"] = k % 10 >= 7
        p["dx"] = wave(k, 6, 1.5) if t > 0.5 else 0
    elif l == "forward":
        p["armR"] = -95
        p["px"] = 3
        p["mouth"] = "open" if k % 6 < 3 else "smile"
    elif l in ("scratch",):
        p["armR"] = -160 + wave(k, 4, 10)
        p["px"] = -2
        p["py"] = -2
    elif l in ("look", "check", "lookup"):
        p["px"] = 3 * math.sin(2 * math.pi * t) if l != "lookup" else 0
        p["py"] = -3 if l == "lookup" else 0
        p["headDy"] = -2 if l == "lookup" else 0
        if l == "check":
            p["armR"] = -140
    elif l in ("rotatel", "rotater", "rolleyes_cw", "rolleyes_ccw"):
        d = -1 if l in ("rotatel", "rolleyes_ccw") else 1
        a = 2 * math.pi * t * d
        p["px"], p["py"] = 3 * math.sin(a), -3 * math.cos(a)
    elif l in ("drive", "drive2", "lead"):
        p["armL"] = 25 + wave(k, 10, 20)
        p["armR"] = -25 + wave(k, 10, 20)
        p["dx"] = wave(k, 10, 2.5)
        p["dy"] = -2 * abs(math.sin(math.pi * k / 5))
    elif l in ("drink", "toastup", "toastdown"):
        lift = math.sin(math.pi * t) if l == "drink" else (t if l == "toastup" else 1 - t)
        p["armR"] = -150 * lift
        p["cup"] = lift
        p["lids"] = l == "drink" and 0.4 < t < 0.6
    elif l == "smoke":
        p["pipe"] = True
        p["puff"] = (k % 20) / 20
        p["breath"] = 1 + wave(k, 20, 0.03)
    elif l == "jam":
        p["armL"] = 40 + wave(k, 4, 20)
        p["armR"] = -40 - wave(k, 4, 20)
        p["mouth"] = "sad"
    elif l == "wipe":
        p["armR"] = -150 + wave(k, 10, 25)
        p["lids"] = True
    elif l == "up":
        p["dy"] = 30 * (1 - t)
    elif l == "down":
        p["dy"] = 30 * t
    elif l == "umbrella":
        p["umbrellaOpen"] = min(1.0, 0.1 + t * 1.5)
    else:
        # Breathing, blinking now and then: the idle runs ("breath", "play", "wait", ...).
        p["breath"] = 1 + wave(k, 20, 0.05)
        p["dy"] = -wave(k, 20, 1)
        p["lids"] = n >= 20 and k % 40 in (16, 17, 18)
    return p


KNOWN = {"blink", "closeeyes", "sleep", "asleep", "awake", "beawake", "yawn", "win", "linewin", "coolup", "handup",
         "get", "bam", "dance", "take", "smile", "chsm1", "chsm2", "init", "ready", "photo", "cooldown", "lose",
         "cry", "forward", "scratch", "look", "check", "lookup", "rotatel", "rotater", "drive", "drive2", "lead",
         "drink", "toastup", "toastdown", "smoke", "jam", "wipe", "up", "down", "umbrella", "breath", "play", "idle",
         "wait"}


def placements(parts, label, k, n, fuse, umbrella):
    """Each part's placement on frame k of the run."""
    p = motion(label, k, n)
    hx = dict((name, (x, y)) for name, _, x, y in parts)
    headX, headY = hx.get("head", (40, 30))
    out = {}
    body_scale = p["breath"]
    for name, _, x, y in parts:
        pl = {"x": x + p["dx"], "y": y + p["dy"], "rotation": 0.0, "scaleX": 1.0, "scaleY": 1.0,
              "alpha": p["alpha"], "visible": True}
        if name in ("head", "eyes", "pupils", "lids", "smile", "open", "sad", "hat"):
            pl["y"] += p["headDy"] - (body_scale - 1) * 20
        if name == "body":
            pl["scaleY"] = body_scale
            pl["scaleX"] = 2 - body_scale
        if name == "armL":
            pl["rotation"] = p["armL"]
        if name == "armR":
            pl["rotation"] = p["armR"]
        if name == "pupils":
            pl["x"] += p["px"]
            pl["y"] += p["py"]
        if name == "lids":
            pl["visible"] = bool(p["lids"])
        if name in ("smile", "open", "sad"):
            pl["visible"] = p["mouth"] == name
        out[name] = pl
    base = {"x": headX + p["dx"], "y": headY + p["dy"] + p["headDy"], "rotation": 0.0, "scaleX": 1.0, "scaleY": 1.0,
            "alpha": p["alpha"], "visible": False}
    out["hat"] = dict(base, y=base["y"] - 14, visible=fuse)
    out["umbrella"] = dict(base, x=base["x"] + 26, y=base["y"] - 24, scaleX=p["umbrellaOpen"], visible=umbrella)
    arm = p["armR"]
    # The right hand, at the end of the arm turned by its angle (clockwise, from hanging down).
    ax, ay = hx.get("armR", (60, 50))
    hand = (ax + p["dx"] - 30 * math.sin(math.radians(arm)), ay + p["dy"] + 30 * math.cos(math.radians(arm)))
    out["cup"] = dict(base, x=hand[0], y=hand[1], visible=p["cup"] is not None)
    out["pipe"] = dict(base, x=base["x"] + 4, y=base["y"] + 8, visible=p["pipe"])
    rise = p["puff"] if p["puff"] is not None else 0
    out["puff"] = dict(base, x=base["x"] + 20 + 4 * rise, y=base["y"] - 2 - 24 * rise, alpha=1 - rise,
                       scaleX=0.6 + rise, scaleY=0.6 + rise, visible=p["puff"] is not None)
    z = p["zz"] if p["zz"] is not None else 0
    out["zz"] = dict(base, x=base["x"] + 18 + 6 * z, y=base["y"] - 20 - 16 * z, alpha=1 - z * 0.8,
                     visible=p["zz"] is not None)
    st = p["stars"] if p["stars"] is not None else 0
    out["stars"] = dict(base, y=base["y"] - 26, rotation=360 * st, scaleX=0.6 + 0.6 * st, scaleY=0.6 + 0.6 * st,
                        visible=p["stars"] is not None)
    return out


# ---- the clips that are no persons: signs, machines' gadgets, small creatures -------------

def gadget_parts(kind, color):
    dark = shade(color, 0.5)
    if kind == "gear":
        teeth = []
        for i in range(16):
            r = 34 if i % 2 == 0 else 26
            for a in (i * 22.5 - 6, i * 22.5 + 6):
                teeth.append((r * math.cos(math.radians(a)), r * math.sin(math.radians(a))))
        return [("gear", [P(teeth, color, dark), E(-12, -12, 24, 24, dark), E(-5, -5, 10, 10, "#202020")], 40, 50)]
    if kind == "carbon":
        return [("lamp", [R(-14, 0, 28, 30, "#8A6A30", 4, "#402000"), R(-4, -10, 8, 10, "#C0A060")], 40, 60),
                ("flame", [P([(0, -30), (10, -8), (6, 0), (-6, 0), (-10, -8)], "#FF9020", "#C04000"),
                           P([(0, -18), (4, -6), (-4, -6)], "#FFF080")], 40, 50)]
    if kind in ("cloud", "msg"):
        puffs = [E(-36, -14, 34, 30, "#FFFFFF", "#8090A0"), E(-12, -24, 36, 36, "#FFFFFF", "#8090A0"),
                 E(10, -14, 30, 28, "#FFFFFF", "#8090A0"), R(-30, -2, 60, 16, "#FFFFFF", 8)]
        return [("cloud", puffs, 40, 40),
                ("sun", [P(star(0, 0, 16, 9, 8), "#FFC020"), E(-9, -9, 18, 18, "#FFE060", "#C08000")], 40, 36),
                ("rain", [L([(-14, 0), (-18, 12)], "#4080FF", 3), L([(0, 2), (-4, 14)], "#4080FF", 3),
                          L([(14, 0), (10, 12)], "#4080FF", 3)], 40, 62),
                ("arrow", [P([(-16, -5), (4, -5), (4, -12), (18, 0), (4, 12), (4, 5), (-16, 5)], "#30C030",
                             "#106010")], 40, 36)]
    if kind == "body":
        return [("belly", [E(-26, -22, 52, 44, "#8A5A30", INK), E(-18, -14, 36, 30, "#E8C090"),
                           E(-2, 2, 4, 4, "#806040")], 40, 50)]
    if kind == "eye":
        return [("white", [E(-30, -22, 60, 44, "#FFFFFF", INK, 3)], 40, 50),
                ("iris", [E(-12, -12, 24, 24, "#40A040", INK), E(-5, -5, 10, 10, INK), E(-8, -9, 5, 5, "#FFFFFF")],
                 40, 50),
                ("lid", [P(arc(0, 0, 31, 24, 180, 360), "#C08050", INK)], 40, 50),
                ("helmet", [P(arc(0, 0, 34, 20, 180, 360), "#E02010", "#600000")], 40, 26)]
    if kind == "butterfly":
        return [("wingL", [E(-30, -20, 30, 24, color, dark), E(-24, 2, 22, 18, shade(color, 1.3), dark)], 40, 50),
                ("wingR", [E(0, -20, 30, 24, color, dark), E(2, 2, 22, 18, shade(color, 1.3), dark)], 40, 50),
                ("thorax", [R(-3, -16, 6, 34, INK, 3), L([(0, -16), (-6, -26)], INK, 2), L([(0, -16), (6, -26)], INK, 2)],
                 40, 50)]
    if kind == "hameleon":
        return [("tongue", [R(0, -2, 30, 4, "#F04080", 2), E(26, -4, 8, 8, "#F04080")], 60, 46),
                ("lizard", [E(-30, -14, 50, 28, color, dark), P([(14, -12), (34, -4), (14, 8)], color, dark),
                            E(10, -10, 10, 10, "#FFFFFF", INK), E(13, -7, 5, 5, INK),
                            L(arc(-30, 8, 10, 10, 90, 300), dark, 4)], 40, 50)]
    return None


def gadget_pose(kind, label, k, n, fuse):
    t = k / max(1, n - 1)
    l = label.lower().rstrip("f") if kind == "eye" else label.lower()
    pose = {}
    if kind == "gear":
        pose["gear"] = {"rotation": 45 * k / max(1, n)}
    elif kind == "carbon":
        pose["flame"] = {"scaleY": 1 + (0.35 if l == "play" else 0.12) * math.sin(2 * math.pi * k / 4),
                         "scaleX": 1 + (0.2 if l == "play" else 0.05) * math.cos(2 * math.pi * k / 4)}
    elif kind in ("cloud", "msg"):
        grow = min(1.0, 0.3 + t * 2)
        pose["cloud"] = {"x": 40 + (wave(k, n, 4) if l == "clouds" else 0), "scaleX": grow, "scaleY": grow}
        won = l in ("win", "clouds-w")
        lost = l in ("lose", "clouds-l")
        ahead = l in ("forward", "clouds-f")
        pose["sun"] = {"visible": won, "rotation": 90 * t, "scaleX": grow, "scaleY": grow}
        pose["rain"] = {"visible": lost, "y": 62 + (k % 4) * 2}
        pose["arrow"] = {"visible": ahead, "x": 34 + 10 * t}
    elif kind == "body":
        s = 1 + wave(k, 40, 0.06)
        pose["belly"] = {"scaleX": s, "scaleY": 2 - s}
    elif kind == "eye":
        if l == "blink":
            pose["lid"] = {"scaleY": 1.0 if n // 3 <= k < n - n // 3 else 0.15}
        else:
            d = -1 if l == "rotatel" else 1
            a = 2 * math.pi * t * d
            pose["iris"] = {"x": 40 + 12 * math.sin(a), "y": 50 - 8 * math.cos(a)}
            pose["lid"] = {"scaleY": 0.15}
        pose["helmet"] = {"visible": fuse}
    elif kind == "butterfly":
        flap = 1 - 0.8 * abs(math.sin(math.pi * k / 4)) if l == "play" else 1.0
        pose["wingL"] = {"scaleX": flap}
        pose["wingR"] = {"scaleX": flap}
        pose["thorax"] = {"y": 50 - (3 * abs(math.sin(math.pi * k / 4)) if l == "play" else 0)}
    elif kind == "hameleon":
        out = math.sin(math.pi * t) if l == "play" else 0
        pose["tongue"] = {"scaleX": max(0.05, out), "visible": l == "play"}
    return pose


# ---- the character's symbol -------------------------------------------------------------

def kind_of(name):
    base = re.sub(r"^(Main|Risk|Help)", "", name)
    base = re.sub(r"\d*(OT|PD|BB|VC|TZ)$", "", base).lower()
    owner = re.search(r"(OT|PD|BB|VC|TZ)$", name)
    owner = owner.group(1) if owner else ""
    if base == "man":
        return "dwarf" if owner == "VC" else "man"
    if base == "pellidor":
        return "diver"
    return base


def keyed_children(parts, frames_of, total):
    """One child per part over the whole timeline, keyed where its placement changes."""
    kids = []
    for part, sym in parts:
        keys, last = {}, None
        for f in range(1, total + 1):
            pl = frames_of(f).get(part)
            if pl is None:
                pl = {"visible": False}
            pl = {k: (round(v, 2) if isinstance(v, float) else v) for k, v in pl.items()}
            if last is None:
                first = pl
                last = dict(pl)
                continue
            change = {k: v for k, v in pl.items() if last.get(k) != v}
            if change:
                keys[str(f)] = change
                last.update(change)
        child = {"name": part, "symbol": sym}
        child.update({k: v for k, v in first.items() if not (k in ("scaleX", "scaleY", "alpha") and v == 1)
                      and not (k == "rotation" and v == 0) and not (k == "visible" and v)})
        if keys:
            child["keys"] = keys
        kids.append(child)
    return kids


def character(name, runs, color, comment_what, w=80, h=100, loop=()):
    kind = kind_of(name)
    scale = min(w / 80, h / 100)
    labels, stops, spans, f = {}, [], [], 1
    for label, n in runs:
        labels[label] = f
        if label not in loop:
            stops.append(f + n - 1)
        spans.append((label, f, n))
        f += n
    total = f - 1
    made = []
    gadget = gadget_parts(kind, color)
    if gadget is not None:
        parts = gadget
        order = [p[0] for p in parts]
    else:
        parts = strawberry(color, kind) if kind == "strawberry" else humanoid(color, kind)
        hx, hy = next((x, y) for n_, _, x, y in parts if n_ == "head")
        lid = {"tamrik": "#8A5A30", "mouse": "#B8B8C0", "strawberry": color}.get(kind, SKIN)
        parts = parts + face_parts(color, hx, hy, lid)
        order = [p[0] for p in parts]
        extra = props(color)
        parts = parts + [(pn, shapes, 0, 0) for pn, shapes in extra]
        order += [pn for pn, _ in extra]
    part_syms = []
    owner = re.search(r"(OT|PD|BB|VC|TZ)$", name)
    for pn, shapes, _, _ in parts:
        # The machine's letters stay last, so that machine_art.py renames the parts with their character.
        sym = (name[:owner.start()] if owner else name) + "Part" + pn[0].upper() + pn[1:] + (owner.group(1) if owner
                                                                                             else "")
        made.append({"name": sym, "frames": 1, "stops": "all", "shapes": shapes})
        part_syms.append((pn, sym))
    uses_umbrella = any(re.search(r"U(-R)?$", l) for l, _ in runs)
    uses_hat = any(re.search(r"F$", l) and l[:-1].lower() in KNOWN | {"rotatel", "rotater"} for l, _ in runs)

    def frame(fr):
        for label, first, n in spans:
            if first <= fr < first + n:
                break
        k = fr - first
        if label == "hide":
            return {}
        fuse = uses_hat and label.endswith("F")
        umbrella = uses_umbrella and bool(re.search(r"U(-R)?$", label))
        if gadget is not None:
            pose = gadget_pose(kind, label, k, n, fuse)
            out = {}
            for pn, _, x, y in parts:
                pl = {"x": x, "y": y, "rotation": 0.0, "scaleX": 1.0, "scaleY": 1.0, "alpha": 1.0, "visible": True}
                pl.update(pose.get(pn, {}))
                out[pn] = pl
        else:
            out = placements(parts, label, k, n, fuse, umbrella)
        if scale != 1:
            for pl in out.values():
                pl["x"] = pl["x"] * scale
                pl["y"] = pl["y"] * scale
                pl["scaleX"] = pl["scaleX"] * scale
                pl["scaleY"] = pl["scaleY"] * scale
        return out

    kids = keyed_children([(pn, sym) for pn, sym in part_syms if pn in order], frame, total)
    sym = {"name": name, "frames": total, "labels": labels, "stops": stops, "bounds": {"width": w, "height": h},
           "comment": comment_what + ", a drawn figure whose runs move it: "
                      + ", ".join("%s %d-%d" % (l, labels[l], labels[l] + n - 1) for l, n in runs)
                      + "; each stops on its last frame" + ("" if not loop else " but " + ", ".join(loop)
                                                             + " (looping)")
                      + ("; hide shows nothing." if "hide" in labels else "."),
           "children": kids}
    return made + [sym]
