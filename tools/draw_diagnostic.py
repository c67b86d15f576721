#!/usr/bin/env python3
"""Draws the diagnostic scene's images (all but its backdrop) into ART/diagnostic.

    tools/draw_diagnostic.py content/art            write the SVGs
    tools/draw_diagnostic.py content/art --check    exit 1 if a committed SVG is out of date

The families are one template each, with their differences as data: the
machine's screen frames, the unit pictures and their results, the unit buttons,
the picture-words, the counters' frames and the tyres. Sizes and anchors the
scene file relies on are noted at each image. Run it after a change and commit
what it writes.
"""
import argparse
import html
import json
import math
import pathlib
import sys

from font_advances import Font
from svg_files import svg_document, write_or_check

IMAGES = {}  # file name in the diagnostic collection -> SVG text
LINE = "#3D2B1F"
W = "#FFFFFF"
CREAM = "#FFF4DF"
RED, RED_S = "#EF4B3F", "#C7352C"
ORANGE, ORANGE_S = "#FF9A3C", "#E07A22"
GOLD, GOLD_S = "#FFC83D", "#E9A521"
GREEN, GREEN_S = "#5DC255", "#3E9C44"
BLUE, BLUE_S = "#3D8FE0", "#2B6DB8"
METAL, METAL_S, METAL_L = "#A9B8C8", "#7F91A6", "#D5DFE9"
STEEL, STEEL_S = "#6F93BF", "#557AA6"
RUBBER, TREAD = "#4A4545", "#655E5E"
GLASS = "#BFE8FA"
GLOW = "#FFE27A"
SCREEN = "#24414F"
PINK, PINK_S = "#FF8FB8", "#E86A99"
FONT = 'font-family="Quicksand" font-weight="bold"'


def svg(name, w, h, comment, body):
    IMAGES[name + ".svg"] = svg_document(w, h, comment, body)


def g(body, extra=""):
    return (f'<g stroke="{LINE}" stroke-linejoin="round" stroke-linecap="round" {extra}>\n{body}\n</g>')


def shaded_rect(ident, x, y, w, h, rx, fill, shade, lip=0.22, sw=6):
    """A rounded box with a darker band low down, the outline on top."""
    return (f'<defs><rect id="{ident}" x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}"/>'
            f'<clipPath id="{ident}C"><use href="#{ident}"/></clipPath></defs>\n'
            f'<use href="#{ident}" fill="{fill}" stroke="none"/>\n'
            f'<rect x="{x}" y="{y + h * (1 - lip):.1f}" width="{w}" height="{h * lip + 1:.1f}" fill="{shade}" '
            f'stroke="none" clip-path="url(#{ident}C)"/>\n'
            f'<use href="#{ident}" fill="none" stroke-width="{sw}"/>')


def tick(cx, cy, s, colour=W, sw=None):
    sw = sw or s * 0.28
    d = f"M{cx - s * 0.5:.1f} {cy:.1f} L{cx - s * 0.12:.1f} {cy + s * 0.4:.1f} L{cx + s * 0.55:.1f} {cy - s * 0.42:.1f}"
    return (f'<path d="{d}" fill="none" stroke="{LINE}" stroke-width="{sw + 6:.1f}"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{sw:.1f}"/>')


def cross(cx, cy, s, colour=W, sw=None):
    sw = sw or s * 0.28
    d = f"M{cx - s / 2:.1f} {cy - s / 2:.1f} L{cx + s / 2:.1f} {cy + s / 2:.1f} M{cx + s / 2:.1f} {cy - s / 2:.1f} L{cx - s / 2:.1f} {cy + s / 2:.1f}"
    return (f'<path d="{d}" fill="none" stroke="{LINE}" stroke-width="{sw + 6:.1f}"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{sw:.1f}"/>')


# --- the unit icons, drawn about (0, 0) in a box of about 100 x 80 ---------------

def chip_icon(body, shade):
    pins = "".join(f'<path d="M{x} -40 V-30 M{x} 30 V40" stroke-width="6"/>' for x in (-27, -9, 9, 27))
    pins += "".join(f'<path d="M-48 {y} H-38 M38 {y} H48" stroke-width="6"/>' for y in (-14, 4, 20))
    return (pins + f'<rect x="-38" y="-30" width="76" height="60" rx="10" fill="{body}" stroke-width="6"/>'
            f'<rect x="-38" y="14" width="76" height="16" rx="8" fill="{shade}" stroke="none"/>'
            f'<rect x="-38" y="-30" width="76" height="60" rx="10" fill="none" stroke-width="6"/>'
            f'<rect x="-18" y="-14" width="36" height="28" rx="6" fill="{METAL_L}" stroke-width="4"/>'
            f'<path d="M-10 -2 H10 M-10 6 H4" stroke-width="3.5"/>'
            f'<path d="M-30 -22 H-18" stroke="{W}" stroke-width="4" opacity="0.7"/>')


def motor_icon(body, shade):
    fins = "".join(f'<path d="M{x} -26 V20" stroke="{shade}" stroke-width="5"/>' for x in (-22, -10, 2, 14))
    return (f'<rect x="-46" y="-8" width="12" height="22" rx="4" fill="{METAL}" stroke-width="5"/>'
            f'<rect x="34" y="-6" width="16" height="16" rx="4" fill="{METAL}" stroke-width="5"/>'
            f'<rect x="-18" y="-44" width="36" height="14" rx="5" fill="{METAL}" stroke-width="5"/>'
            f'<rect x="-36" y="-32" width="72" height="60" rx="14" fill="{body}" stroke="none"/>' + fins +
            f'<rect x="-36" y="-32" width="72" height="60" rx="14" fill="none" stroke-width="6"/>'
            f'<rect x="-30" y="28" width="60" height="12" rx="5" fill="{METAL_S}" stroke-width="5"/>'
            f'<path d="M-28 -24 Q-30 -10 -28 4" fill="none" stroke="{W}" stroke-width="4" opacity="0.7"/>')


def battery_icon(body, shade, sign=W):
    return (f'<rect x="-30" y="-38" width="16" height="12" rx="3" fill="{METAL}" stroke-width="5"/>'
            f'<rect x="14" y="-38" width="16" height="12" rx="3" fill="{METAL}" stroke-width="5"/>'
            f'<rect x="-46" y="-28" width="92" height="64" rx="12" fill="{body}" stroke="none"/>'
            f'<rect x="-46" y="20" width="92" height="16" fill="{shade}" stroke="none"/>'
            f'<rect x="-46" y="-28" width="92" height="64" rx="12" fill="none" stroke-width="6"/>'
            f'<path d="M-30 2 H-12 M-21 -7 V11 M14 2 H30" stroke="{LINE}" stroke-width="11"/>'
            f'<path d="M-30 2 H-12 M-21 -7 V11 M14 2 H30" stroke="{sign}" stroke-width="5"/>'
            f'<path d="M-38 -20 H-24" stroke="{W}" stroke-width="4" opacity="0.7"/>')


# --- unit pictures and their results: 160 x 140, the unit on a glow disc ----------

def unit_picture(name, comment, icon, halo, badge):
    halo_svg = (f'<circle cx="80" cy="70" r="64" fill="{halo}" stroke="none" opacity="0.55"/>'
                f'<circle cx="80" cy="70" r="64" fill="none" stroke="{halo}" stroke-width="5" '
                f'stroke-dasharray="6 10"/>') if halo else ""
    badge_svg = ""
    if badge == "ok":
        badge_svg = (f'<circle cx="132" cy="112" r="22" fill="{GREEN}" stroke-width="5"/>' + tick(132, 112, 22))
    elif badge == "bad":
        badge_svg = (f'<circle cx="132" cy="112" r="22" fill="{RED}" stroke-width="5"/>' + cross(132, 112, 18))
    svg(name, 160, 140, comment, g(halo_svg + f'<g transform="translate(80 70) scale(1.25)">{icon}</g>' + badge_svg))


UNITS = [
    ("control_unit", "The car's control unit, a computer chip with legs, waiting to be checked.",
     chip_icon(BLUE, BLUE_S), None, None),
    ("control_unit_pink", "The control unit after its check: glowing pink and happy, with a green tick.",
     chip_icon(PINK, PINK_S), GLOW, "ok"),
    ("motor", "The car's motor: a round engine block with fins, a pulley and a shaft.",
     motor_icon(METAL, METAL_S), None, None),
    ("motor_green", "The motor after its check: bright green and glowing, with a green tick.",
     motor_icon(GREEN, GREEN_S), GLOW, "ok"),
    ("battery", "The car's battery: a box with two poles, plus and minus.",
     battery_icon(STEEL, STEEL_S), None, None),
    ("battery_red", "The weak battery: red, with a red cross. It needs charging.",
     battery_icon(RED, RED_S), "#FFB3A8", "bad"),
]

# --- the unit buttons on the console: 76 x 76, a round button with its unit's icon --

BUTTONS = [("button_chip", "chip", chip_icon(BLUE, BLUE_S)), ("button_motor", "motor", motor_icon(METAL, METAL_S)),
           ("button_battery", "battery", battery_icon(STEEL, STEEL_S))]


def unit_button(name, what, icon):
    body = (f'<defs><clipPath id="f"><circle cx="38" cy="38" r="33"/></clipPath></defs>'
            f'<g clip-path="url(#f)" stroke="none"><circle cx="38" cy="38" r="33" fill="{ORANGE_S}"/>'
            f'<circle cx="38" cy="34" r="31" fill="{GOLD}"/></g>'
            f'<path d="M16 26 A25 25 0 0 1 32 11" fill="none" stroke="{W}" stroke-width="4" opacity="0.6"/>'
            f'<circle cx="38" cy="38" r="33" fill="none" stroke-width="6"/>'
            f'<g transform="translate(38 37) scale(0.42)">{icon}</g>')
    svg(name, 76, 76, f"A console button for the {what} check: a round gold button with the {what} on it.", g(body))


# --- the machine's screen frames: 200 x 120, dark glass with a moving picture -----

def screen_frame(i, n, colour, kind):
    """kind "scan": a bar sweeps over a grid of readings; "ok": a heartbeat line runs across."""
    t = i / n
    grid = "".join(f'<path d="M{x} 10 V110" stroke="#35606F" stroke-width="2"/>' for x in range(30, 200, 30))
    grid += "".join(f'<path d="M10 {y} H190" stroke="#35606F" stroke-width="2"/>' for y in range(30, 120, 30))
    if kind == "scan":
        bars = ""
        for k in range(7):
            h = 14 + 30 * (0.5 + 0.5 * math.sin(k * 1.7 + t * 2 * math.pi))
            bars += f'<rect x="{22 + k * 24}" y="{96 - h:.1f}" width="14" height="{h:.1f}" rx="4" fill="{colour}" opacity="0.85"/>'
        x = 16 + t * 168
        sweep = (f'<rect x="{x - 8:.1f}" y="12" width="16" height="96" rx="6" fill="{W}" opacity="0.35"/>'
                 f'<path d="M{x:.1f} 12 V108" stroke="{W}" stroke-width="3"/>')
        dots = "".join(f'<circle cx="{20 + k * 14}" cy="20" r="4" fill="{colour if k <= i % 6 else "#35606F"}"/>'
                       for k in range(6))
        picture = bars + sweep + dots
    else:
        pts = []
        for k in range(0, 181, 6):
            x = 10 + k
            phase = ((k / 180) - t) % 1
            y = 60 - (34 if 0.48 < phase < 0.52 else -18 if 0.52 <= phase < 0.56 else 0)
            pts.append(f"{x} {y}")
        picture = (f'<path d="M{" L".join(pts)}" fill="none" stroke="{colour}" stroke-width="5"/>'
                   f'<circle cx="176" cy="22" r="10" fill="{colour}" opacity="{0.5 + 0.5 * (i % 2)}"/>')
    body = (f'<rect x="4" y="4" width="192" height="112" rx="14" fill="{SCREEN}" stroke="none"/>'
            f'<g stroke="none">{grid}</g><g stroke="none">{picture}</g>'
            f'<path d="M18 16 L40 16" stroke="{W}" stroke-width="4" opacity="0.3"/>')
    return g(body)


SCREENS = [("scan_chip", PINK, "scan", "the control unit's scan (pink readings)"),
           ("scan_motor", GREEN, "scan", "the motor's scan (green readings)"),
           ("scan_battery", ORANGE, "scan", "the battery's scan (orange readings)"),
           ("screen_ok", GREEN, "ok", "the all-good screen: a green heartbeat runs across")]
SCREEN_FRAMES = 6

# --- counters' frames: a display with a number counting up -----------------------

def counter_frame(w, h, text, bars, colour):
    fill = "".join(f'<rect x="{10 + k * ((w - 20) / 6):.1f}" y="{h - 16}" width="{(w - 20) / 6 - 4:.1f}" '
                   f'height="8" rx="3" fill="{colour if k < bars else "#35606F"}" stroke="none"/>' for k in range(6))
    return g(f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="10" fill="{SCREEN}" stroke-width="4"/>'
             f'<text x="{w / 2}" y="{h * 0.56:.1f}" text-anchor="middle" {FONT} font-size="{h * 0.42:.0f}" '
             f'fill="{colour}" stroke="none">{text}</text>' + fill)


def main(texts_dir):
    for name, comment, icon, halo, badge in UNITS:
        unit_picture(name, comment + " Centre of the viewBox on the bench.", icon, halo, badge)
    for name, what, icon in BUTTONS:
        unit_button(name, what, icon)
    for name, colour, kind, what in SCREENS:
        for i in range(SCREEN_FRAMES):
            svg(f"{name}{i + 1}", 200, 120, f"Machine screen, frame {i + 1} of {SCREEN_FRAMES}: {what}.",
                screen_frame(i, SCREEN_FRAMES, colour, kind))
    # The checker counts the charge in per cent; the balancer counts grams of balance weight.
    for i, value in enumerate([0, 12, 27, 41, 58, 73, 86, 99]):
        svg(f"counter{i + 1}", 90, 56, f"The battery checker's display, frame {i + 1} of 8: {value} per cent.",
            counter_frame(90, 56, f"{value}%", (i * 6) // 7 + (1 if i else 0), GREEN))
    for i, value in enumerate([40, 25, 15, 35, 10, 5]):
        svg(f"balance{i + 1}", 120, 64, f"The balancing machine's display, frame {i + 1} of 6: {value} g.",
            counter_frame(120, 64, f"{value} g", 6 - i, GOLD))
    draw_words(texts_dir)
    draw_tyres()
    draw_machines()
    draw_boards()


# --- picture-words: 250 x 84, a badge with a big sign and one short word ----------

# The word stands right of the sign's circle (x 71) and inside the badge's end (x 240): a
# language whose word is longer than the English ones gets it smaller, its middle kept at x 150.
WORD_ROOM = 160
QUICKSAND = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"


def word(name, comment, colour, shade, sign, label, size=40):
    body = (shaded_rect("w", 6, 8, 238, 70, 35, colour, shade, 0.25) +
            f'<circle cx="44" cy="43" r="27" fill="{W}" stroke-width="5"/>' + sign +
            f'<text x="150" y="{round(44 + 0.35 * size, 1):g}" text-anchor="middle" {FONT} font-size="{size:g}" '
            f'fill="{W}" stroke="{LINE}" stroke-width="7" paint-order="stroke">{html.escape(label)}</text>'
            f'<path d="M70 20 H110" stroke="{W}" stroke-width="5" opacity="0.5"/>')
    svg(name, 250, 84, comment, g(body))


WORDS = (
    # image, key of the table of texts, what it says, colours, sign
    ("txt_perfect", "badge.perfect", "a pass: a green badge with a big tick", GREEN, GREEN_S,
     lambda: tick(44, 44, 30, GREEN, 8)),
    ("txt_battery", "badge.battery", "the weak battery: a red badge with a cross", RED, RED_S,
     lambda: cross(44, 43, 24, RED, 8)),
)


def draw_words(texts_dir):
    """The English badges, and one of each in every other language of the table of
    texts (IMAGE@CODE, which the game shows in that language)."""
    tables = {p.stem: json.loads(p.read_text(encoding="utf-8")) for p in sorted(pathlib.Path(texts_dir).glob("*.json"))}
    font = Font(QUICKSAND)
    for image, key, what, colour, shade, sign in WORDS:
        for code, table in tables.items():
            label = table["texts"][key]
            size = round(min(40.0, 40.0 * WORD_ROOM / font.width(label, 40)), 1)
            name = image if code == "en" else f"{image}@{code}"
            word(name, f"The word for {what} and \"{label}\".", colour, shade, sign(), label, size)


# --- tyres ----------------------------------------------------------------------

def tyre(r, hub_colour, spokes, valve):
    """A tyre seen from the side about (0, 0): tread, a rim, spokes and one valve cap, so that a
    flip upside down shows."""
    sp = " ".join(f"M0 0 L{r * 0.62 * math.sin(a):.1f} {-r * 0.62 * math.cos(a):.1f}"
                  for a in [2 * math.pi * k / spokes for k in range(spokes)])
    return (f'<circle r="{r - 3}" fill="{RUBBER}" stroke-width="6"/>'
            f'<circle r="{r - 11}" fill="none" stroke="{TREAD}" stroke-width="9" '
            f'stroke-dasharray="{r * 0.17:.1f} {r * 0.2:.1f}" stroke-linecap="butt"/>'
            f'<circle r="{r * 0.62:.1f}" fill="{METAL_L}" stroke-width="5"/>'
            f'<path d="{sp}" stroke="{LINE}" stroke-width="{r * 0.16 + 5:.1f}"/>'
            f'<path d="{sp}" stroke="{METAL}" stroke-width="{r * 0.16:.1f}"/>'
            f'<circle r="{r * 0.2:.1f}" fill="{hub_colour}" stroke-width="4"/>'
            f'<circle cy="{-r * 0.5:.1f}" r="{max(3.5, r * 0.07):.1f}" fill="{valve}" stroke-width="3"/>'
            f'<path d="M{-r * 0.7:.1f} {-r * 0.45:.1f} A{r * 0.83:.1f} {r * 0.83:.1f} 0 0 1 {-r * 0.3:.1f} {-r * 0.78:.1f}" '
            f'fill="none" stroke="{TREAD}" stroke-width="5" opacity="0.9"/>')


def draw_tyres():
    svg("tyre_large", 110, 110, "A large tyre from the side, centred (it flips about its centre); "
        "its red valve and the shine at the upper left show which way up it is.",
        g(f'<g transform="translate(55 55)">{tyre(55, GOLD, 5, RED)}</g>'))
    svg("tyre_small", 60, 60, "The balancing machine's small drive wheel, centred; it flips with the big tyre.",
        g(f'<g transform="translate(30 30)">{tyre(30, RED, 4, GOLD)}</g>'))


# --- machines ---------------------------------------------------------------------

def draw_machines():
    # The diagnostic machine, 260 x 320: the screen frame centred at (130, 90) = (0, +0.7) from the
    # centre (the screen frames are 200 x 120); the console's three button sockets at x 48, 130, 212,
    # y 250 = (-0.82, -0.9), (0, -0.9), (+0.82, -0.9); the feet on the bottom edge.
    body = (shaded_rect("m", 8, 8, 244, 290, 26, BLUE, BLUE_S, 0.1) +
            f'<rect x="20" y="20" width="220" height="140" rx="18" fill="{METAL_S}" stroke-width="5"/>'
            f'<rect x="28" y="28" width="204" height="124" rx="14" fill="{SCREEN}" stroke-width="4"/>'
            f'<rect x="18" y="190" width="224" height="96" rx="18" fill="{CREAM}" stroke-width="5"/>'
            + "".join(f'<circle cx="{x}" cy="250" r="34" fill="{METAL_L}" stroke-width="4"/>' for x in (48, 130, 212))
            + f'<rect x="40" y="168" width="180" height="12" rx="6" fill="{BLUE_S}" stroke="none"/>'
            + "".join(f'<circle cx="{x}" cy="203" r="6" fill="{c}" stroke-width="3"/>'
                      for x, c in ((40, RED), (60, GOLD), (80, GREEN)))
            + f'<path d="M200 203 H224" stroke-width="5"/>'
            + f'<rect x="34" y="296" width="40" height="20" rx="8" fill="{METAL_S}" stroke-width="5"/>'
            f'<rect x="186" y="296" width="40" height="20" rx="8" fill="{METAL_S}" stroke-width="5"/>'
            f'<path d="M24 60 V30 Q24 22 34 22" fill="none" stroke="{W}" stroke-width="4" opacity="0.5"/>')
    svg("machine", 260, 320, "The diagnostic machine: a blue cabinet with a big screen on top and a cream "
        "console with three round sockets for the unit buttons.", g(body))

    # The test bench with its cable, 260 x 200: the bench top (x 60-250) at y 120, the unit picture
    # stands on it; the cable leaves to the machine at the left edge, y 100; the legs on the bottom edge.
    cable = "M8 100 C40 100 26 156 56 150 C78 146 70 100 96 104"
    body = (f'<path d="{cable}" fill="none" stroke="{LINE}" stroke-width="13"/>'
            f'<path d="{cable}" fill="none" stroke="{GOLD}" stroke-width="6"/>'
            f'<rect x="60" y="120" width="190" height="24" rx="10" fill="#E0A25E" stroke-width="6"/>'
            f'<rect x="76" y="144" width="18" height="52" rx="6" fill="#C07F40" stroke-width="5"/>'
            f'<rect x="216" y="144" width="18" height="52" rx="6" fill="#C07F40" stroke-width="5"/>'
            f'<path d="M80 128 H150" stroke="#F2C38C" stroke-width="5"/>'
            f'<rect x="90" y="100" width="26" height="20" rx="5" fill="{METAL}" stroke-width="4"/>')
    svg("bench", 260, 200, "The test bench the units are put on, with the cable from the diagnostic machine.", g(body))

    # The battery repair base, 240 x 300: a charging station. Six lamp sockets in a row at
    # y 56, x 45..195 step 30 = (-0.75 .. +0.75, +0.94) from the centre; the checker's dock at
    # (138, 239) = (+0.18, -0.89); the feet on the bottom edge.
    sockets = "".join(f'<circle cx="{45 + 30 * k}" cy="56" r="12" fill="#35606F" stroke-width="4"/>' for k in range(6))
    body = (shaded_rect("b", 8, 8, 224, 286, 24, ORANGE, ORANGE_S, 0.1) +
            f'<rect x="22" y="26" width="196" height="60" rx="14" fill="{SCREEN}" stroke-width="5"/>' + sockets +
            f'<g transform="translate(120 140) scale(0.9)">{battery_icon(GREEN, GREEN_S)}</g>'
            f'<rect x="70" y="206" width="136" height="70" rx="14" fill="{METAL_S}" stroke-width="5"/>'
            f'<rect x="84" y="218" width="108" height="12" rx="6" fill="{LINE}" stroke="none"/>'
            f'<path d="M22 34 V70" stroke="{W}" stroke-width="4" opacity="0.4"/>'
            f'<path d="M16 100 V260" stroke="{W}" stroke-width="5" opacity="0.5"/>')
    svg("repair_base", 240, 300, "The battery repair base: an orange charging station with six charge lamps "
        "at the top, a battery sign and a dock at the bottom for the checker.", g(body))
    svg("lamp_green", 30, 30, "One charge lamp of the repair base, lit green.",
        g(f'<circle cx="15" cy="15" r="11.5" fill="{GREEN}" stroke-width="4"/>'
          f'<circle cx="11" cy="11" r="4" fill="{W}" stroke="none" opacity="0.8"/>'))

    # The battery checker, 130 x 110: its display (the counter frames, 90 x 56) centred at (65, 44)
    # = (0, +0.11) from the centre; two clamp cables hang from its bottom.
    body = (f'<path d="M40 96 Q34 106 26 104 M90 96 Q96 106 104 104" fill="none" stroke="{LINE}" stroke-width="6"/>'
            f'<rect x="18" y="98" width="16" height="9" rx="3" fill="{RED}" stroke-width="3"/>'
            f'<rect x="96" y="98" width="16" height="9" rx="3" fill="{LINE}" stroke-width="3"/>'
            + shaded_rect("c", 8, 6, 114, 92, 20, GOLD, GOLD_S, 0.18) +
            f'<rect x="16" y="12" width="98" height="64" rx="12" fill="{METAL_S}" stroke-width="4"/>'
            f'<circle cx="30" cy="86" r="4" fill="{RED}" stroke-width="2.5"/>'
            f'<circle cx="100" cy="86" r="4" fill="{GREEN}" stroke-width="2.5"/>')
    svg("checker", 130, 110, "The battery checker: a gold box with a display and two clamp cables.", g(body))

    # The balancing machine, 300 x 300: its hub at (240, 169) = (+0.9, -0.19) from the centre, where
    # the large tyre turns; the small wheel's axle at (70, 240) = (-0.8, -0.9); the display (balance
    # frames, 120 x 64) centred at (67, 60) = (-0.83, +0.9); the cabinet on the bottom edge.
    body = (f'<rect x="54" y="96" width="26" height="110" rx="8" fill="{METAL_S}" stroke-width="5"/>'
            f'<rect x="2" y="18" width="130" height="84" rx="16" fill="{METAL}" stroke-width="6"/>'
            f'<rect x="10" y="28" width="114" height="64" rx="10" fill="{SCREEN}" stroke-width="4"/>'
            + shaded_rect("k", 8, 196, 254, 100, 22, RED, RED_S, 0.22) +
            f'<rect x="196" y="136" width="88" height="66" rx="20" fill="{METAL_S}" stroke-width="5"/>'
            f'<circle cx="240" cy="169" r="20" fill="{METAL_L}" stroke-width="5"/>'
            f'<circle cx="70" cy="240" r="10" fill="{METAL_L}" stroke-width="4"/>'
            f'<rect x="110" y="262" width="110" height="16" rx="8" fill="{CREAM}" stroke-width="4"/>'
            f'<path d="M22 216 V280" stroke="{W}" stroke-width="5" opacity="0.5"/>')
    svg("balancer", 300, 300, "The tyre balancing machine: a red cabinet with a hub for the big tyre at its "
        "right end, a small drive wheel on its front and a counter display on a post.", g(body))

    # The tyre stand, 130 x 80: a cradle on the floor whose arms hold a large tyre resting on them
    # (the tyre's centre 0.91 above the stand's centre).
    body = (f'<path d="M16 70 L30 14 M114 70 L100 14" stroke="{LINE}" stroke-width="14"/>'
            f'<path d="M16 70 L30 14 M114 70 L100 14" stroke="{STEEL}" stroke-width="7"/>'
            f'<rect x="6" y="56" width="118" height="20" rx="8" fill="{STEEL_S}" stroke-width="5"/>'
            f'<path d="M20 14 H42 M88 14 H110" stroke="{LINE}" stroke-width="12"/>')
    svg("tyre_stand", 130, 80, "A blue steel cradle on the floor that holds a large tyre.", g(body))


def draw_boards():
    body = (f'<circle cx="70" cy="70" r="56" fill="{CREAM}" stroke="none"/>'
            f'<g transform="translate(62 66) scale(0.9)">{chip_icon(BLUE, BLUE_S)}</g>'
            f'<circle cx="94" cy="88" r="22" fill="{GLASS}" stroke-width="6" opacity="0.9"/>'
            f'<path d="M110 104 L126 120" stroke-width="12"/><path d="M110 104 L126 120" stroke="{RED}" stroke-width="6"/>')
    svg("board_check", 140, 140, "The diagnostic board's picture: a magnifying glass over a chip.", g(body))
    body = f'<g transform="translate(70 70)">{tyre(52, GOLD, 5, RED)}</g>'
    svg("board_tyre", 140, 140, "The balancing board's picture: a big tyre.", g(body))
    # A stack of three tyres lying on the floor, 220 x 150, standing on the bottom edge.
    lying = ('<rect x="-90" y="-22" width="180" height="44" rx="22" fill="{r}" stroke-width="6"/>'
             '<rect x="-56" y="-9" width="112" height="18" rx="9" fill="{t}" stroke-width="4"/>')
    body = "".join(f'<g transform="translate({110 + dx} {y})">{lying.format(r=RUBBER, t=TREAD)}</g>'
                   for dx, y in ((0, 122), (-6, 76), (5, 30)))
    svg("tyre_stack", 220, 150, "Three tyres lying in a stack on the floor, waiting their turn.", g(body))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("art_dir")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--texts", help="the table of texts (default: ART/../texts)")
    args = parser.parse_args()
    main(args.texts or str(pathlib.Path(args.art_dir).parent / "texts"))
    sys.exit(write_or_check({"diagnostic/" + name: text for name, text in IMAGES.items()}, args.art_dir, args.check,
                            "tools/draw_diagnostic.py content/art"))
