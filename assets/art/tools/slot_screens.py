#!/usr/bin/env python3
"""Writes a machine's risk screen, message strip and help pages into its art file: the playing
cards, the pick marker, the risk mascot, the strip's scene frames with their digit fields and
words, and the help pages with their displays. One layout for every built-in machine; the
machine's letters (OT, PD, ...) end each symbol's name.

    slot_screens.py OT ../ostravin.json
    slot_screens.py PD ../screens_pd.json   (PD, BB, VC, TZ: a file of their own)

Run it after changing the layout here; the JSON it writes is what the program loads."""
import json
import os
import sys

import figures
import machine_faces

SUITS = [("SPADES", "\u2660", "#101010"), ("HEARTS", "\u2665", "#C01010"), ("DIAMONDS", "\u2666", "#C01010"),
         ("CLUBS", "\u2663", "#101010")]
RANKS = {2: "2", 3: "3", 4: "4", 5: "5", 6: "6", 7: "7", 8: "8", 9: "9", 10: "10", 11: "J", 12: "Q", 13: "K", 14: "A"}
CARD_W, CARD_H = 80, 112
CARD_X = [40, 200, 300, 400, 500]
CARD_Y = 130
MASCOT = ["drive", "scratch", "win", "lose", "forward"]
MASCOT_FRAMES = 10
SOUNDS = {"risk_open": 150, "risk_win": 600, "risk_forward": 400}
PAY_NAMES = ["CHERRY", "LEMON", "PLUM", "BELL", "BAR", "STAR", "SEVEN", "CROWN"]
INK = "#FFE080"


def text(name, t, x, y, w, h, size, color=INK, align="center", frames=None, bold=False):
    c = {"name": name, "text": t, "x": x, "y": y, "width": w, "height": h, "size": size, "align": align,
         "color": color}
    if bold:
        c["bold"] = True
    if frames is not None:
        c["frames"] = frames
    return c


def codes():
    """Every card code the dev server deals: the suit (0 to 3) and the rank (2 to 14) as two
    hexadecimal digits, "02" to "3E"."""
    return ["%X%X" % (s, r) for s in range(4) for r in range(2, 15)]


def cards(m):
    labels = {"wait": 1}
    kids = []
    for i, code in enumerate(codes()):
        f = i + 2
        labels["s" + code] = f
        suit, sign, ink = SUITS[int(code[0], 16)]
        rank = RANKS[int(code[1], 16)]
        kids.append(text("rank", rank, 4, 4, 40, 24, 20, ink, "left", [f, f], True))
        kids.append(text("sign", sign, 0, 30, CARD_W, 50, 40, ink, "center", [f, f]))
        kids.append(text("suit", suit, 0, 88, CARD_W, 16, 10, ink, "center", [f, f]))
    back = {"name": "back", "symbol": "RiskCardBack" + m, "frames": [1, 1]}
    return [
        {"name": "RiskCardBack" + m, "frames": 1, "stops": "all",
         "shapes": [{"type": "rect", "x": 4, "y": 4, "width": CARD_W - 8, "height": CARD_H - 8, "radius": 6,
                     "fill": {"gradient": [{"at": 0, "color": "#2040C0"}, {"at": 1, "color": "#102060"}],
                              "angle": 45}, "stroke": {"color": "#FFFFFF", "width": 2}}]},
        {"name": "RiskCard" + m, "frames": 1 + len(codes()), "stops": "all", "labels": labels,
         "comment": "A playing card, %d x %d: wait (1, face down), then one face per card code c on label "
                    "\"s\" + c, 1 frame each (2 to %d), every frame stops. A code is the suit 0 to 3 "
                    "(spades, hearts, diamonds, clubs) and the rank 2 to 14 (ace) as two hexadecimal "
                    "digits." % (CARD_W, CARD_H, 1 + len(codes())),
         "bounds": {"width": CARD_W, "height": CARD_H},
         "shapes": [{"type": "rect", "width": CARD_W, "height": CARD_H, "radius": 8, "fill": "#FAFAF0",
                     "stroke": {"color": "#404040", "width": 2}}],
         "children": [back] + kids},
    ]


def pick(m):
    kids = []
    for f in range(2, 6):
        x = CARD_X[f - 1]
        kids.append({"name": "mark", "symbol": "RiskPickMark" + m, "frames": [f, f], "x": x - 6, "y": CARD_Y - 6})
    return [
        {"name": "RiskPickMark" + m, "frames": 1, "stops": "all",
         "shapes": [{"type": "rect", "width": CARD_W + 12, "height": CARD_H + 12, "radius": 10,
                     "stroke": {"color": "#FFE000", "width": 4}}]},
        {"name": "RiskPick" + m, "frames": 5, "stops": "all",
         "comment": "The chosen card's frame: none (1), then card2 to card5 (2 to 5), 1 frame each, all stop.",
         "children": kids},
    ]


def mascot(m):
    runs = [(name + look, MASCOT_FRAMES) for look in ("", "F") for name in MASCOT]
    made = figures.character("RiskMan" + m, runs, "#2060A0", "The risk mascot (\"F\": the fuse look, a red hard "
                             "hat)")
    made[-1]["comment"] = ("The risk mascot: each of %s runs %d frames and stops on its last, first in the plain look "
                           "(frames 1 to %d) and then with \"F\" appended, the fuse look with its red hard hat (%d to "
                           "%d); a drawn figure whose runs move it." % (", ".join(MASCOT), MASCOT_FRAMES,
                                                                       len(MASCOT) * MASCOT_FRAMES,
                                                                       len(MASCOT) * MASCOT_FRAMES + 1,
                                                                       2 * len(MASCOT) * MASCOT_FRAMES))
    return made


# The risk screens' characters stand above the strip, which covers the screen from y 360.
CLIPS_Y = 254


def risk_screen(m):
    kids = [text("title", "RISK GAME: PICK A CARD THAT BEATS THE DEALER'S", 100, 20, 520, 24, 16, INK, "center",
                 bold=True),
            text("dealerCaption", "DEALER", CARD_X[0], CARD_Y + CARD_H + 6, CARD_W, 18, 13),
            text("roundCaption", "ROUND", 280, 60, 60, 20, 14, INK, "right"),
            {"name": "textRiskStep", "symbol": "SlotDigits2", "x": 346, "y": 60}]
    for i in range(5):
        kids.append({"name": "card%d" % (i + 1), "symbol": "RiskCard" + m, "x": CARD_X[i], "y": CARD_Y})
        if i:
            kids.append(text("cardCaption%d" % i, "CARD %d" % i, CARD_X[i], CARD_Y + CARD_H + 6, CARD_W, 18, 13))
    kids.append({"name": "pick", "symbol": "RiskPick" + m})
    kids.append({"name": "man", "symbol": "RiskMan" + m, "x": 40, "y": CLIPS_Y})
    kids.append(text("rule", "HIGHER: DOUBLED   EQUAL: AGAIN   LOWER: LOST", 160, 300, 440, 20, 13))
    return [{"name": "RiskGame" + m, "frames": 1, "stops": "all",
             "comment": "The risk screen, 640 x 480 (1 frame): the dealer's card card1 and the player's card2 to "
                        "card5, the pick marker, the round display textRiskStep (2 places) and the mascot man.",
             "shape": {"width": 640, "height": 480, "color": "#301010"}, "children": kids}]


STRIP = ["wait", "play", "move", "move2", "win", "take_or_risk", "take_or_risk2", "take", "take2", "double_to"]
STRIP_TEXT = {"wait": "OSTRAVIN", "move": "GOOD LUCK", "move2": "REELS SPINNING", "take_or_risk": "TAKE OR RISK",
              "take_or_risk2": "PRESS RISK TO DOUBLE", "take": "TAKING THE WIN", "take2": "INTO THE CREDIT"}


# The strip's second row: 18, so that its glyphs stay clear of the strip's foot.
ROW2 = 18
STRIP_PD = STRIP[:9] + ["take3", "double_to", "barrel", "chest"]
ICON_COLORS = ["#FF5050", "#D01020", "#FFE820", "#5010A0", "#FFC020", "#808080", "#FFFF60", "#E01010", "#FFD700"]


def strip(m, title):
    pd = m == "PD"
    frames = STRIP_PD if pd else STRIP
    labels = {name: i + 1 for i, name in enumerate(frames)}
    f = labels
    texts = dict(STRIP_TEXT)
    if pd:
        texts.update({"take3": "WIN INTO CREDIT", "barrel": "THE BARREL", "chest": "THE CHEST"})
    kids = []
    for name, t in texts.items():
        kids.append(text("message", title if name == "wait" else t, 0, 8, 640, 24, 18, INK, "center", [f[name]] * 2))
    kids += [text("play2", "PLAY", 0, 0, 56, 20, 15, INK, "left", [f["play"]] * 2),
             text("to", "TO", 0, 0, 36, 20, 15, INK, "center", [f["play"]] * 2),
             text("credits", "CREDITS", 0, 0 if pd else ROW2, 84, 20, 15, INK, "right", [f["play"]] * 2),
             text("line", "LINE", 0, 0, 56, 20, 15, INK, "left", [f["win"]] * 2)]
    extra = []
    if pd:
        # One row for every message; the word doubleTo on every frame; the icons of a line win.
        kids += [text("colon", ":", 0, 0, 12, 20, 15, INK, "center", [f["win"]] * 2),
                 text("equals", "=", 0, 0, 20, 20, 15, INK, "center", [f["win"]] * 2),
                 text("doubleTo", "DOUBLE TO", 0, 0, 110, 20, 15, INK, "center")]
        for i in range(1, 6):
            kids.append({"name": "el%d" % i, "symbol": "MsgIcon" + m, "x": 0, "y": 0})
        icon_kids = []
        for sym in range(9):
            icon_kids.append(text("glyph", str(sym), 0, 0, 20, 20, 13, "#000000", "center", [sym + 2] * 2, True))
        extra.append({"name": "MsgIcon" + m, "frames": 10, "stops": "all", "labels": {"hide": 1},
                      "comment": "A line win's symbol icon, 20 x 20: hide (1), symbol s on frame s + 1 (2 to 10), "
                                 "1 frame each, all stop.",
                      "bounds": {"width": 20, "height": 20},
                      "frameBounds": {str(sym + 2): {"width": 20, "height": 20} for sym in range(9)},
                      "children": [{"name": "plate", "symbol": "MsgIconPlate%s%d" % (m, sym), "frames": [sym + 2] * 2}
                                   for sym in range(9)] + icon_kids})
        for sym in range(9):
            extra.append({"name": "MsgIconPlate%s%d" % (m, sym), "frames": 1, "stops": "all",
                          "shapes": [{"type": "rect", "width": 20, "height": 20, "radius": 4,
                                      "fill": ICON_COLORS[sym]}]})
    else:
        # Centred as the strip lays it out: the word is made afresh each time its frame comes back.
        kids += [text("doubleTo", "DOUBLE TO", (640 - 110) // 2, 0, 110, 20, 15, INK, "center",
                      [f["double_to"]] * 2),
                 {"name": "tor", "symbol": "MsgMarker" + m, "x": 3, "y": 2, "frames": [f["take_or_risk"]] * 2},
                 {"name": "tor", "symbol": "MsgMarker" + m, "x": 3, "y": 2, "frames": [f["double_to"]] * 2}]
        extra.append({"name": "MsgMarker" + m, "frames": 1, "stops": "all",
                      "comment": "Draws nothing: its x (3) is how many showings the doubled amount gets, its x "
                                 "plus y (5) the length of the DOUBLE_TO cycle."})
    row2 = 0 if pd else ROW2
    for name, digits, y in (("textMsgPlay1", 3, 0), ("textMsgPlay11", 3, 0), ("textMsgPlay2", 3, row2),
                            ("textMsgPlay21", 3, row2), ("textMsgWin1", 3, 0), ("textMsgWin2", 6, row2),
                            ("textMsgDoubleTo", 8, row2)):
        kids.append({"name": name, "symbol": "SlotDigits%d" % digits, "x": 300, "y": y})
    return extra + [
        {"name": "MsgBox" + m, "frames": len(frames), "stops": "all", "labels": labels,
         "comment": "The message strip, 640 x 40: " + ", ".join("%s (%d)" % (n, i + 1) for i, n in enumerate(frames))
                    + ", 1 frame each, every frame stops. The digit fields are on every frame: textMsgPlay1, 11, 2, "
                      "21 and textMsgWin1 (3 cells), textMsgWin2 (6), textMsgDoubleTo (8)"
                    + ("; so are doubleTo and the icons el1 to el5." if pd else "."),
         "bounds": {"width": 640, "height": 40}, "children": kids},
    ]


def line_diagrams(m):
    """Page 4's children and the symbols they use: each line on a small grid of the window."""
    from ostravin_main import LINES, LINE_COLORS
    kids, symbols = [], []
    for n, rows in enumerate(LINES, start=1):
        x0, y0 = 44 + ((n - 1) % 5) * 116, 130 + ((n - 1) // 5) * 80
        cells = [{"type": "rect", "x": x0 + r * 16, "y": y0 + row * 16, "width": 14, "height": 14,
                  "fill": {"color": "#FFFFFF", "alpha": 0.15}} for r in range(5) for row in range(3)]
        line = {"type": "polyline", "points": [[x0 + r * 16 + 7, y0 + row * 16 + 7] for r, row in enumerate(rows)],
                "stroke": {"color": LINE_COLORS[n - 1], "width": 3}}
        kids.append({"name": "lineGrid%d" % n, "symbol": "HelpLine%s%d" % (m, n), "frames": [4, 4]})
        kids.append(text("lineNumber%d" % n, str(n), x0 + 82, y0 + 14, 24, 20, 15, LINE_COLORS[n - 1], "left",
                         [4, 4], True))
        symbols.append({"name": "HelpLine%s%d" % (m, n), "frames": 1, "stops": "all", "shapes": cells + [line]})
    return kids, symbols


def help_pages(m, title, win_up_to=True, pages=5, pay_names=PAY_NAMES):
    page_titles = ["BETS", "PAYS 1", "PAYS 2", "LINES", "RISK AND BONUS", "THE KEY"][:pages]
    page_kids = []
    for p, t in enumerate(page_titles):
        page_kids.append(text("title", "%s HELP  %d/%d  %s" % (title, p + 1, pages, t), 0, 10, 640, 26, 18, INK,
                              "center", [p + 1, p + 1], True))
    body = {4: ["NINE LINES RUN ACROSS THE REELS; A LINE PAYS THREE, FOUR OR FIVE",
                "EQUAL SYMBOLS IN A ROW FROM THE LEFT REEL."],
            5: ["THREE BONUS SYMBOLS ANYWHERE START THE BONUS GAME.",
                "AFTER A WIN PRESS RISK: A CARD HIGHER THAN THE DEALER'S DOUBLES", "THE WIN, AN EQUAL ONE PLAYS AGAIN, A LOWER ONE LOSES IT."],
            6: ["TWO LOCK SYMBOLS IN THE WINDOW RAISE THE KEY METER.",
                "A FULL SUPER KEY OPENS THE SUPER GAME'S GATE OF FIVE LOCKS."]}
    for p, rows in body.items():
        if p > pages:
            continue
        for r, t in enumerate(rows):
            page_kids.append(text("row%d" % r, t, 20, 80 + r * 26, 600, 22, 14, "#FFFFFF", "center", [p, p]))
    # Page 4: the nine lines, each a small grid of the window with its line drawn across it.
    grids, lines = line_diagrams(m)
    page_kids += grids
    words = [("w1", "PLAY FROM", 40, 90, 104), ("w2", "UP TO", 200, 90, 56), ("w3", "CREDITS", 314, 90, 90),
             ("w4", "ON", 40, 130, 30), ("w5", "LINES,", 122, 130, 60), ("w6", "PER LINE AT MOST", 240, 130, 200)]
    screen = [text(n, t, x, y, w, 22, 15, "#FFFFFF", "left", [1, 1]) for n, t, x, y, w in words]
    screen += [{"name": "textPlayTo1", "symbol": "SlotDigits3", "x": 150, "y": 90},
               {"name": "textPlayTo2", "symbol": "SlotDigits3", "x": 262, "y": 90},
               {"name": "textPlayTo3", "symbol": "SlotDigits3", "x": 72, "y": 130},
               {"name": "textPlayTo4", "symbol": "SlotDigits3", "x": 190, "y": 130}]
    if win_up_to:
        screen += [text("winRow", "WIN UP TO", 40, 170, 120, 22, 15, "#FFFFFF", "left", [1, 1]),
                   {"name": "textWinUpTo", "symbol": "SlotDigits6", "x": 170, "y": 170,
                    "keys": {"2": {"visible": False}}}]
    # Pages 2 and 3: four symbols each; a symbol's pay for five, four and three in a row, and
    # the table under them repeats the four and three in a row of all four.
    for g in range(4):
        x, y = 40 + (g % 2) * 300, 60 + (g // 2) * 100
        for page in (2, 3):
            screen.append(text("name%d" % g, pay_names[g + 4 * (page - 2)], x, y, 160, 20, 15, INK, "left",
                               [page, page], True))
        for row, (label, n) in enumerate((("5 IN A ROW", 1), ("4 IN A ROW", 2), ("3 IN A ROW", 4))):
            screen.append(text("rowLabel%d_%d" % (g, row), label, x, y + 22 + row * 22, 110, 20, 13, "#FFFFFF",
                               "left", [2, 3]))
            screen.append({"name": "textWin%d" % (5 * g + n), "symbol": "SlotDigits4", "x": x + 130,
                           "y": y + 22 + row * 22, "keys": {"1": {"visible": False}, "2": {"visible": True},
                                                            "4": {"visible": False}}})
    screen += [text("table4", "4 IN A ROW", 40, 270, 120, 20, 13, "#FFFFFF", "left", [2, 3]),
               text("table3", "3 IN A ROW", 40, 294, 120, 20, 13, "#FFFFFF", "left", [2, 3])]
    for g in range(4):
        for row, n in ((0, 3), (1, 5)):
            screen.append({"name": "textWin%d" % (5 * g + n), "symbol": "SlotDigits4", "x": 170 + g * 110,
                           "y": 270 + row * 24, "keys": {"1": {"visible": False}, "2": {"visible": True},
                                                         "4": {"visible": False}}})
    buttons = []
    for name, label, x in (("prevButton", "< BACK", 40), ("exitButton", "EXIT", 270), ("nextButton", "NEXT >", 500)):
        buttons.append({"name": name, "symbol": "HelpButton" + m, "x": x, "y": 320})
        buttons.append(text(name + "Label", label, x, 324, 100, 20, 14, "#FFFFFF", "center"))
    return lines + [
        {"name": "HelpButton" + m, "frames": 1, "stops": "all", "bounds": {"width": 100, "height": 28},
         "shapes": [{"type": "rect", "width": 100, "height": 28, "radius": 6, "fill": "#3050A0",
                     "stroke": {"color": "#FFFFFF", "width": 1}}]},
        {"name": "HelpPage" + m, "frames": pages, "stops": "all",
         "comment": "The help pages' titles and texts: page n on frame n (1 to %d), 1 frame each, all stop." % pages,
         "children": page_kids},
        {"name": "HelpScreen" + m, "frames": pages, "stops": "all",
         "comment": "The help pages' displays: page n on frame n (1 to %d), 1 frame each, all stop. The displays "
                    "are on every frame (the same objects on every page): textPlayTo1 to 4 (3 places), "
                    "textWinUpTo (6, shown on page 1), textWin1 to 20 (4, shown on pages 2 and 3)." % pages,
         "children": screen},
        {"name": "HelpGame" + m, "frames": 1, "stops": "all",
         "comment": "The help screen, 640 x 480 (1 frame): page and screen turned together, the three buttons.",
         "shape": {"width": 640, "height": 480, "color": "#101030"},
         "children": [{"name": "page", "symbol": "HelpPage" + m}, {"name": "screen", "symbol": "HelpScreen" + m}]
                     + buttons},
    ]


def runs_symbol(name, runs, color, comment_what, w=80, h=100, loop=()):
    """A character or sign clip: a drawn figure (figures.py) that each (label, frames) run moves,
    stopping on its last frame unless the label is in `loop`."""
    return figures.character(name, runs, color, comment_what, w, h, loop)


# Each machine's risk screen beside the cards: its round display and its characters.
VARIANTS = {
    "PD": {"round": ("riskStep", 2), "title": "PELLIDOR",
           "clips": [("pellidor", [(l, 8) for l in ("blink-R", "take-R", "yawn-R", "check-R", "smile-R", "bam-R",
                                                     "chSm1-R", "chSm2-R", "wipe-R")], "#C08040", 40, 270, ()),
                     ("mouse", [("blink-R", 8), ("scratch-R", 8)], "#A0A0A0", 140, 290, ()),
                     ("msg", [("hide", 1), ("win", 6), ("lose", 6), ("forward", 6)], "#FFE080", 260, 280, ()),
                     ("gear", [("play", 8)], "#808080", 560, 20, ("play",))]},
    "BB": {"round": ("textRiskStep", 3), "title": "BRAMBLO",
           "clips": [("tamrik", [(l + f, 8) for f in ("", "F") for l in ("blink", "check", "win", "lose", "forward")],
                      "#40C040", 40, 270, ()),
                     ("body", [("breath", 160), ("hide", 1)], "#306030", 130, 280, ()),
                     ("cloud", [("hide", 1), ("win", 10), ("lose", 10), ("forward", 10)], "#E0E0FF", 260, 270, ())]},
    "VC": {"round": ("textRiskStep", 2), "title": "VORRICK",
           "clips": [("man", [(l, 30 if l in ("manAsleep", "manSleep") else 8) for l in (
               "manBeAwake", "manAwake", "manAsleep", "manSleep", "manLook", "manLookUp", "manDrink")], "#8060C0", 40,
                      270, ()),
                     ("cloud", [("hide", 1), ("clouds", 10), ("stop", 1), ("clouds-W", 8), ("clouds-L", 8),
                                ("clouds-F", 8)], "#E0E0FF", 260, 270, ("clouds",))]},
    "TZ": {"round": ("textRiskStep", 2), "title": "TAZZELI",
           "clips": [("strawberry", [("handUp", 8), ("ready", 1)] + [(l, 8) for l in (
               "win", "lose", "win-clouds", "lose-clouds", "clouds-W", "clouds-L", "clouds-F")], "#E03040", 40, 270,
                      ())]},
}


def variant_risk(m):
    v = VARIANTS[m]
    made = []
    kids = [text("title", "RISK GAME: PICK A CARD THAT BEATS THE DEALER'S", 100, 20, 520, 24, 16, INK, "center",
                 bold=True),
            text("dealerCaption", "DEALER", CARD_X[0], CARD_Y + CARD_H + 6, CARD_W, 18, 13),
            text("roundCaption", "ROUND", 280, 60, 60, 20, 14, INK, "right"),
            {"name": v["round"][0], "symbol": "SlotDigits%d" % v["round"][1], "x": 346, "y": 60}]
    for i in range(5):
        kids.append({"name": "card%d" % (i + 1), "symbol": "RiskCard" + m, "x": CARD_X[i], "y": CARD_Y})
        if i:
            kids.append(text("cardCaption%d" % i, "CARD %d" % i, CARD_X[i], CARD_Y + CARD_H + 6, CARD_W, 18, 13))
    kids.append({"name": "pick", "symbol": "RiskPick" + m})
    kids.append(text("rule", "HIGHER: DOUBLED   EQUAL: AGAIN   LOWER: LOST", 100, 96, 520, 20, 13))
    for name, runs, color, x, y, loop in v["clips"]:
        sym = "Risk%s%s" % (name[0].upper() + name[1:], m)
        made += runs_symbol(sym, runs, color, "The risk screen's " + name, loop=loop)
        kids.append({"name": name, "symbol": sym, "x": x, "y": min(y, CLIPS_Y)})
    made.append({"name": "RiskGame" + m, "frames": 1, "stops": "all",
                 "comment": "The risk screen, 640 x 480 (1 frame): card1 (the dealer's) to card5, pick, the round "
                            "display %s (%d places) and %s." % (v["round"][0], v["round"][1],
                                                                 ", ".join(c[0] for c in v["clips"])),
                 "shape": {"width": 640, "height": 480, "color": "#301010"}, "children": kids})
    return made


def recolour(made, look):
    """The machine's own ink on its words and its own backgrounds behind its risk and help screens."""
    for s in made:
        if s["name"].startswith(("RiskGame", "HelpGame")) and "shape" in s:
            s["shape"]["color"] = look["risk" if s["name"].startswith("Risk") else "help"]
        if s["name"].startswith("HelpButton"):
            s["shapes"][0]["fill"] = look["button"]
            s["shapes"][0]["radius"] = min(look["radius"], 14)
        for c in s.get("children", []):
            if c.get("color") == INK:
                c["color"] = look["ink"]


def write_variant(m, path):
    """A machine's risk screen, strip and help pages as a file of their own, for its shell's art."""
    v = VARIANTS[m]
    pages = 6 if m == "VC" else 5
    faces = machine_faces.MACHINES[m]
    pays = [name for name, _, _, _ in faces["symbols"] if name != "BONUS"]
    made = cards(m) + pick(m) + variant_risk(m) + strip(m, v["title"]) + \
        help_pages(m, v["title"], m not in ("BB", "TZ"), pages, pays)
    recolour(made, faces["look"])
    if m == "BB":
        for s in made:
            if s["name"] == "HelpGameBB":
                # In the top corners, clear of the pay tables.
                for name, x in (("hameleon", 4), ("butterfly", 586)):
                    sym = "Help%s%s" % (name[0].upper() + name[1:], m)
                    made_extra = runs_symbol(sym, [("idle", 1), ("play", 12)], "#60C060", "The help's " + name, 50, 60)
                    s["children"].append({"name": name, "symbol": sym, "x": x, "y": 2})
                    made = made_extra + made
                break
    art = {"format": 1, "comment": "Machine %s's risk screen, message strip and help pages (slot_screens.py). "
                                   "Placeholder art of our own; uses slots_common.json." % m,
           "symbols": made}
    with open(path, "w") as f:
        json.dump(art, f, indent=2)
        f.write("\n")


def write(m, path, title, win_up_to=True, pages=5, sound_dir=None):
    with open(path) as f:
        art = json.load(f)
    made = cards(m) + pick(m) + mascot(m) + risk_screen(m) + strip(m, title) + help_pages(m, title, win_up_to, pages)
    names = {s["name"] for s in made}
    kept = [s for s in art["symbols"] if s["name"] not in names and s["name"] != "RiskManBody" + m]
    art["symbols"] = kept + made
    known = {s["name"] for s in art["sounds"]}
    sound_dir = sound_dir or "sounds/%s" % m.lower()
    for name, ms in SOUNDS.items():
        if name not in known:
            art["sounds"].append({"name": name, "file": "%s/%s.wav" % (sound_dir, name), "durationMs": ms})
    for s in art["symbols"]:
        if s["name"] == "SoundChannel" + m:
            for name in SOUNDS:
                if name in s["labels"]:
                    continue
                s["frames"] += 1
                s["labels"][name] = s["frames"]
                s["sounds"][str(s["frames"])] = name
                s["comment"] = s["comment"].rstrip(".") + ", %s (%d)." % (name, s["frames"])
    with open(path, "w") as f:
        json.dump(art, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if sys.argv[1] in VARIANTS:
        write_variant(sys.argv[1], sys.argv[2])
    else:
        write(sys.argv[1], sys.argv[2], {"OT": "OSTRAVIN"}.get(sys.argv[1], sys.argv[1]))
