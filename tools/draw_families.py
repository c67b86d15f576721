#!/usr/bin/env python3
"""Draws the image families of the tyre shop and the paint shop from one
template each, the differences kept as data in the tables below:

  tyre_choice/tyre01..tyre18   the eighteen wheel designs
  tyre_choice/car              the customer's car without its wheels
  paint/color*                 the car in the seven paints
  paint/colour_<colour>        the seven colour buttons (a paint pot each)
  paint/fuel_machine_*         the six charging-time buttons, plain and chosen
  end/car02..car08, end/"01 3".."18"   the same paints and wheels under the end scene's names

    tools/draw_families.py content/art            write the SVGs (they are committed)
    tools/draw_families.py content/art --check    exit 1 if a committed SVG is out of date

Run it after changing a table and commit what it writes.
"""

import argparse
import math
import os
import sys

from svg_files import write_or_check

OUTLINE = "#3D2B1F"
RUBBER, TREAD = "#4A4545", "#655E5E"

# --- the wheels ----------------------------------------------------------------
# rim: (face, shade); spokes: how many and how they are shaped; hub: shape and
# colour; wall: a coloured ring on the rubber (or None); tread: block pattern.
TYRES = [
    # n  rim colours             rim_r spokes style     hub       hub colour  wall       tread
    (1, ("#D5DFE9", "#A9B8C8"), 28, 5, "bar", "circle", "#FFC83D", None, "blocks"),
    (2, ("#EF4B3F", "#C7352C"), 30, 6, "star", "circle", "#FFFFFF", None, "chunky"),
    (3, ("#FFC83D", "#E9A521"), 29, 3, "bar", "hex", "#EF4B3F", None, "zigzag"),
    (4, ("#3D8FE0", "#2B6DB8"), 28, 0, "holes", "circle", "#FFFFFF", "#FFFFFF", "blocks"),
    (5, ("#5DC255", "#3E9C44"), 30, 8, "bar", "flower", "#FFC83D", None, "blocks"),
    (6, ("#A9B8C8", "#7F91A6"), 31, 5, "y", "star", "#EF4B3F", None, "chunky"),
    (7, ("#FF9A3C", "#E07A22"), 27, 4, "round", "circle", "#3D8FE0", "#FF9A3C", "zigzag"),
    (8, ("#6F93BF", "#557AA6"), 30, 10, "bar", "hex", "#FFC83D", None, "blocks"),
    (9, ("#FFFFFF", "#D5DFE9"), 28, 0, "dish", "star", "#5DC255", None, "chunky"),
    (10, ("#87CEF5", "#5FB3E3"), 30, 5, "curve", "circle", "#EF4B3F", None, "blocks"),
    (11, ("#F58BB4", "#D9679A"), 29, 6, "round", "flower", "#FFFFFF", None, "zigzag"),
    (12, ("#FFC83D", "#E9A521"), 31, 12, "bar", "circle", "#4A4545", None, "chunky"),
    (13, ("#EF4B3F", "#C7352C"), 27, 0, "dish", "circle", "#FFC83D", "#FFFFFF", "blocks"),
    (14, ("#5DC255", "#3E9C44"), 30, 3, "y", "hex", "#FFFFFF", None, "zigzag"),
    (15, ("#3D8FE0", "#2B6DB8"), 30, 6, "curve", "star", "#FFC83D", None, "chunky"),
    (16, ("#D5DFE9", "#A9B8C8"), 31, 0, "holes", "flower", "#F58BB4", "#EF4B3F", "blocks"),
    (17, ("#A65A37", "#8A4B2F"), 29, 4, "star", "circle", "#FFC83D", None, "zigzag"),
    (18, ("#4A4545", "#363131"), 30, 5, "round", "hex", "#EF4B3F", "#FFC83D", "chunky"),
]

# The car's worn wheels before the choice: plain grey, a plain cap, worn tread.
OLD_TYRE = (0, ("#A9B8C8", "#7F91A6"), 27, 5, "bar", "circle", "#D5DFE9", None, "blocks")

# The end scene names its wheel images differently; the designs are the same.
END_TYRE_NAMES = ["01 3", "02 2", "03 2", "04 3", "05 2", "06 1", "07 1", "08 1", "09 1",
                  "10 1", "11", "12", "13", "14", "15", "16", "17", "18"]

# --- the paints ------------------------------------------------------------------
# flag, paint-shop image, end-scene image, body, shade, roof shine, button label colour
COLOURS = [
    ("red", "color02_car", "car03", "#EF4B3F", "#C7352C", "#FF8A7D"),
    ("green", "color01_car", "car02", "#5DC255", "#3E9C44", "#9BE08F"),
    ("skyBlue", "color03_car", "car04", "#87CEF5", "#5FB3E3", "#C4EBFF"),
    ("brown", "color05", "car05", "#A65A37", "#8A4B2F", "#C98560"),
    ("blue", "color09_car", "car08", "#3D8FE0", "#2B6DB8", "#7FB8F0"),
    ("pink", "color07", "car06", "#F58BB4", "#D9679A", "#FFC0D8"),
    ("black", "color08_car", "car07", "#4A4545", "#363131", "#7A7373"),
]

# --- the charging times ------------------------------------------------------------
# minutes, image name (the chosen one adds "_highlited")
TIMES = [
    (60, "fuel_machine_animation04"),
    (45, "fuel_machine_animation03"),
    (30, "fuel_machine_animation02"),
    (20, "fuel_machine_animation01"),
    (15, "fuel_machine_animation_0-0"),
    (10, "fuel_machine_animation_0"),
]


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def polar(cx, cy, r, deg):
    a = math.radians(deg - 90)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def star_path(cx, cy, points, r_out, r_in, turn=0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        pts.append(polar(cx, cy, r, turn + i * 180 / points))
    return "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts) + " Z"


def tread(style, c, r):
    """The tread blocks round the rubber."""
    if style == "blocks":
        return (f'<circle cx="{c}" cy="{c}" r="{r - 4}" fill="none" stroke="{TREAD}" stroke-width="7" '
                f'stroke-dasharray="7 8" stroke-linecap="butt"/>')
    if style == "chunky":
        out = []
        for i in range(12):
            x1, y1 = polar(c, c, r - 8, i * 30)
            x2, y2 = polar(c, c, r - 1, i * 30)
            out.append(f"M{f(x1)} {f(y1)} L{f(x2)} {f(y2)}")
        return f'<path d="{" ".join(out)}" stroke="{TREAD}" stroke-width="8" fill="none"/>'
    # zigzag: a ring of chevrons
    pts = []
    for i in range(33):
        rr = r - 3 if i % 2 == 0 else r - 9
        pts.append(polar(c, c, rr, i * 360 / 32))
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
    return f'<path d="{d}" stroke="{TREAD}" stroke-width="4" fill="none"/>'


def spokes(style, n, c, rim_r, face, shade):
    """What fills the rim: spokes of a style, or a disc with holes."""
    if style == "holes":
        holes = "".join(
            f'<circle cx="{f(x)}" cy="{f(y)}" r="5.5" fill="{shade}" stroke-width="3"/>'
            for x, y in (polar(c, c, rim_r * 0.6, i * 60) for i in range(6)))
        return holes
    if style == "dish":
        return (f'<circle cx="{c}" cy="{c}" r="{f(rim_r * 0.7)}" fill="{shade}" stroke-width="3.5"/>'
                f'<path d="M{f(c - rim_r * 0.45)} {f(c - rim_r * 0.3)} A{f(rim_r * 0.55)} {f(rim_r * 0.55)} 0 0 1 '
                f'{f(c - rim_r * 0.1)} {f(c - rim_r * 0.55)}" fill="none" stroke="#FFFFFF" stroke-width="4"/>')
    if style == "round":
        # round windows between the spokes
        return "".join(
            f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(rim_r * 0.28)}" fill="{RUBBER}" stroke-width="3"/>'
            for x, y in (polar(c, c, rim_r * 0.58, i * 360 / n) for i in range(n)))
    if style == "star":
        return (f'<path d="{star_path(c, c, n, rim_r - 3, rim_r * 0.35)}" fill="{shade}" stroke-width="3.5"/>')
    paths = []
    for i in range(n):
        a = i * 360 / n
        if style == "bar":
            x, y = polar(c, c, rim_r - 2, a)
            paths.append(f"M{c} {c} L{f(x)} {f(y)}")
        elif style == "y":
            xm, ym = polar(c, c, rim_r * 0.5, a)
            for da in (-14, 14):
                x, y = polar(c, c, rim_r - 2, a + da)
                paths.append(f"M{c} {c} L{f(xm)} {f(ym)} L{f(x)} {f(y)}")
        elif style == "curve":
            xm, ym = polar(c, c, rim_r * 0.55, a + 25)
            x, y = polar(c, c, rim_r - 2, a + 10)
            paths.append(f"M{c} {c} Q{f(xm)} {f(ym)} {f(x)} {f(y)}")
    d = " ".join(paths)
    width = 9 if n <= 6 else 6
    return (f'<path d="{d}" stroke="{OUTLINE}" stroke-width="{width}" fill="none"/>'
            f'<path d="{d}" stroke="{shade}" stroke-width="{width - 5}" fill="none"/>')


def hub(shape, colour, c):
    if shape == "star":
        return f'<path d="{star_path(c, c, 5, 12, 6)}" fill="{colour}" stroke-width="3.5"/>'
    if shape == "hex":
        pts = [polar(c, c, 10.5, i * 60) for i in range(6)]
        d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts) + " Z"
        return f'<path d="{d}" fill="{colour}" stroke-width="3.5"/>'
    if shape == "flower":
        petals = "".join(f'<circle cx="{f(x)}" cy="{f(y)}" r="4.5" fill="{colour}" stroke-width="3"/>'
                         for x, y in (polar(c, c, 7, i * 72) for i in range(5)))
        return petals + f'<circle cx="{c}" cy="{c}" r="5" fill="#FFC83D" stroke-width="3"/>'
    return f'<circle cx="{c}" cy="{c}" r="9.5" fill="{colour}" stroke-width="3.5"/>'


def tyre_svg(row):
    n, (face, shade), rim_r, count, style, hub_shape, hub_colour, wall, tread_style = row
    size, c, r = 100, 50, 44
    wall_ring = (f'<circle cx="{c}" cy="{c}" r="{rim_r + 6}" fill="none" stroke="{wall}" stroke-width="4"/>'
                 if wall else "")
    valve_x, valve_y = polar(c, c, rim_r + 5, 0)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">
  <!-- {"The car's worn wheel" if n == 0 else f"Wheel design {n}"} (drawn by tools/draw_families.py): a tyre seen from the side, its centre the
       centre of the viewBox so that it turns in place. -->
  <g stroke="{OUTLINE}" stroke-linejoin="round" stroke-linecap="round">
    <circle cx="{c}" cy="{c}" r="{r}" fill="{RUBBER}" stroke-width="6"/>
    {tread(tread_style, c, r)}
    {wall_ring}
    <circle cx="{c}" cy="{c}" r="{rim_r}" fill="{face}" stroke-width="5"/>
    <path d="M{f(c - rim_r * 0.72)} {f(c - rim_r * 0.3)} A{rim_r * 0.8} {rim_r * 0.8} 0 0 1 {f(c - rim_r * 0.3)} {f(c - rim_r * 0.72)}" fill="none" stroke="#FFFFFF" stroke-width="3.5" opacity="0.6"/>
    {spokes(style, count, c, rim_r, face, shade)}
    {hub(hub_shape, hub_colour, c)}
    <circle cx="{f(valve_x)}" cy="{f(valve_y)}" r="3.5" fill="#EF4B3F" stroke-width="2.5"/>
  </g>
</svg>
"""


# --- the car body ------------------------------------------------------------------
# The car of the lift scene, clean and 1.29 times as large, without its wheels: they are
# separate objects with their centres 1.1 world units left and right of the image centre
# and 0.5 below it (x 110 and 330, y 150).
CAR_W, CAR_H, CAR_S, CAR_DX, CAR_DY = 440, 200, 1.29, 0, -10


def cp(x, y):
    return f"{f(x * CAR_S + CAR_DX)} {f(y * CAR_S + CAR_DY)}"


def car_path(points):
    """points: a list of commands, each a letter and (x, y) pairs in lift-car units."""
    out = []
    for cmd, *pairs in points:
        out.append(cmd + " ".join(cp(*p) for p in pairs))
    return " ".join(out)


BODY = car_path([("M", (22, 128)), ("Q", (10, 128), (10, 114)), ("L", (10, 96)), ("Q", (10, 74), (34, 70)),
                 ("L", (86, 64)), ("Q", (100, 26), (140, 20)), ("L", (194, 20)), ("Q", (226, 22), (246, 60)),
                 ("L", (296, 68)), ("Q", (330, 74), (330, 100)), ("L", (330, 114)), ("Q", (330, 128), (316, 128))]) + " Z"
WINDOW1 = car_path([("M", (102, 66)), ("Q", (112, 38), (142, 34)), ("L", (164, 34)), ("L", (164, 66))]) + " Z"
WINDOW2 = car_path([("M", (178, 34)), ("L", (194, 34)), ("Q", (218, 36), (230, 64)), ("L", (178, 66))]) + " Z"
GLINTS = car_path([("M", (114, 58)), ("L", (132, 42)), ("M", (190, 56)), ("L", (204, 42))])
DOOR = car_path([("M", (171, 30)), ("L", (171, 124))])
ROOF = car_path([("M", (150, 27)), ("L", (186, 27))])
HEADLIGHT = car_path([("M", (314, 78)), ("Q", (328, 80), (328, 94)), ("Q", (316, 96), (312, 88))]) + " Z"
WELLS = (f"M{f(110 - 52)} 150 A52 52 0 0 1 {f(110 + 52)} 150 Z "
         f"M{f(330 - 52)} 150 A52 52 0 0 1 {f(330 + 52)} 150 Z")


def crect(x, y, w, h, rx, fill, sw):
    return (f'<rect x="{cp(x, y).split()[0]}" y="{cp(x, y).split()[1]}" width="{f(w * CAR_S)}" '
            f'height="{f(h * CAR_S)}" rx="{f(rx * CAR_S)}" fill="{fill}" stroke-width="{sw}"/>')


def car_svg(name, body, shade, shine, what):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{CAR_W}" height="{CAR_H}" viewBox="0 0 {CAR_W} {CAR_H}">
  <!-- {what} (drawn by tools/draw_families.py): the customer's car seen from the side, facing right,
       clean, without its wheels. The wheels are separate objects centred at (110, 150) and (330, 150):
       1.1 world units left and right of the image centre and 0.5 below it. -->
  <defs>
    <path id="body" d="{BODY}"/>
    <clipPath id="bodyClip"><use href="#body"/></clipPath>
  </defs>
  <g stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="{WELLS}" fill="{OUTLINE}" stroke="none"/>
    <use href="#body" fill="{body}" stroke="none"/>
    <g clip-path="url(#bodyClip)" stroke="none">
      <rect x="0" y="{f(106 * CAR_S + CAR_DY)}" width="{CAR_W}" height="40" fill="{shade}"/>
      <path d="{WELLS}" fill="{OUTLINE}"/>
    </g>
    <use href="#body" fill="none"/>
    <path d="{WINDOW1}" fill="#BFE8FA" stroke-width="5"/>
    <path d="{WINDOW2}" fill="#BFE8FA" stroke-width="5"/>
    <path d="{GLINTS}" fill="none" stroke="#FFFFFF" stroke-width="5"/>
    <path d="{DOOR}" fill="none" stroke-width="4"/>
    {crect(180, 78, 20, 7, 3.5, "#FFF4DF", 3.5)}
    <path d="{HEADLIGHT}" fill="#FFE27A" stroke-width="4"/>
    {crect(8, 80, 14, 16, 5, "#FF9A3C", 4)}
    {crect(302, 106, 32, 14, 7, "#A9B8C8", 4.5)}
    {crect(5, 106, 28, 14, 7, "#A9B8C8", 4.5)}
    <path d="{ROOF}" fill="none" stroke="{shine}" stroke-width="6"/>
  </g>
</svg>
"""


def colour_button_svg(flag, body, shade, shine):
    """A round button holding a paint pot of its colour, a drip running down its side."""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="84" height="84" viewBox="0 0 84 84">
  <!-- The {flag} colour button (drawn by tools/draw_families.py): a cream round button with a pot of
       {flag} paint on it. -->
  <defs><clipPath id="face"><circle cx="42" cy="42" r="37"/></clipPath></defs>
  <g clip-path="url(#face)">
    <circle cx="42" cy="42" r="37" fill="#E3CDA4"/>
    <circle cx="42" cy="38" r="35" fill="#FFF4DF"/>
  </g>
  <circle cx="42" cy="42" r="37" fill="none" stroke="{OUTLINE}" stroke-width="6"/>
  <g stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round">
    <path d="M22 30 H62 L58 62 Q57 66 52 66 H32 Q27 66 26 62 Z" fill="#D5DFE9"/>
    <path d="M24 44 H60 L58 62 Q57 66 52 66 H32 Q27 66 26 62 Z" fill="{body}"/>
    <ellipse cx="42" cy="30" rx="21" ry="7" fill="{body}"/>
    <path d="M33 31 Q33 40 37 40 Q41 40 40 31" fill="{shade}" stroke-width="3"/>
    <path d="M29 28 Q36 25 44 26" fill="none" stroke="{shine}" stroke-width="3"/>
  </g>
</svg>
"""


def time_button_svg(minutes, chosen):
    """A rounded key with a clock whose dial fills as far as its minutes go, and the number."""
    face, lip = ("#FFE27A", "#E9A521") if chosen else ("#FFF4DF", "#DDC59B")
    fill_colour = "#5DC255" if chosen else "#3D8FE0"
    cx, cy, r = 30, 32, 17
    if minutes >= 60:
        pie = f'<circle cx="{cx}" cy="{cy}" r="{r - 3}" fill="{fill_colour}" stroke="none"/>'
    else:
        x, y = polar(cx, cy, r - 3, minutes * 6)
        large = 1 if minutes > 30 else 0
        pie = (f'<path d="M{cx} {cy} L{cx} {cy - r + 3} A{r - 3} {r - 3} 0 {large} 1 {f(x)} {f(y)} Z" '
               f'fill="{fill_colour}" stroke="none"/>')
    glow = (f'<rect x="3" y="3" width="114" height="58" rx="18" fill="none" stroke="#FFFFFF" stroke-width="3" '
            f'opacity="0.8"/>' if chosen else "")
    state = "chosen" if chosen else "waiting to be chosen"
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="120" height="64" viewBox="0 0 120 64">
  <!-- The {minutes}-minute charging key, {state} (drawn by tools/draw_families.py): a clock whose
       coloured part shows how long, and the number of minutes. -->
  <defs><clipPath id="key"><rect x="6" y="6" width="108" height="52" rx="16"/></clipPath></defs>
  <g clip-path="url(#key)">
    <rect x="6" y="6" width="108" height="52" rx="16" fill="{lip}"/>
    <rect x="6" y="2" width="108" height="50" rx="16" fill="{face}"/>
  </g>
  <rect x="6" y="6" width="108" height="52" rx="16" fill="none" stroke="{OUTLINE}" stroke-width="5"/>
  {glow}
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="#FFFFFF" stroke="{OUTLINE}" stroke-width="4"/>
  {pie}
  <circle cx="{cx}" cy="{cy}" r="2.5" fill="{OUTLINE}"/>
  <text x="80" y="43" text-anchor="middle" font-family="Quicksand" font-weight="bold" font-size="30"
        fill="{OUTLINE}">{minutes}</text>
</svg>
"""


def images():
    """Every image of the families: {relative path: svg text}. The end scene shows
    the same wheels and paints under its own image names."""
    out = {}
    for row in TYRES:
        n = row[0]
        out[f"tyre_choice/tyre{n:02d}.svg"] = tyre_svg(row)
        out[f"end/{END_TYRE_NAMES[n - 1]}.svg"] = tyre_svg(row)
    for flag, paint_name, end_name, body, shade, shine in COLOURS:
        out[f"paint/{paint_name}.svg"] = car_svg(paint_name, body, shade, shine, f"The car painted {flag}")
        out[f"end/{end_name}.svg"] = car_svg(end_name, body, shade, shine, f"The car painted {flag}")
        out[f"paint/colour_{flag.lower()}.svg"] = colour_button_svg(flag, body, shade, shine)
    out["tyre_choice/old_tyre.svg"] = tyre_svg(OLD_TYRE)
    out["end/old_tyre.svg"] = tyre_svg(OLD_TYRE)
    red = COLOURS[0]
    out["tyre_choice/car.svg"] = car_svg("car", red[3], red[4], red[5], "The car before its new paint")
    for minutes, name in TIMES:
        out[f"paint/{name}.svg"] = time_button_svg(minutes, False)
        out[f"paint/{name}_highlited.svg"] = time_button_svg(minutes, True)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("art_dir")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    return write_or_check(images(), args.art_dir, args.check, "tools/draw_families.py content/art")


if __name__ == "__main__":
    sys.exit(main())
