#!/usr/bin/env python3
"""Draws the repair scene's images (content/art/repair/*.svg) from a few templates:
the car and the tyres, the marks, the machines and the tools, and the families
whose members differ only in data (the eight air-meter needle frames, the open
and the closed scissors, the mud splashes). The backdrop is the lift scene's
garage seen closer. Change a template, run this and commit what it writes.

    tools/draw_repair_art.py content/art            write content/art/repair/*.svg
    tools/draw_repair_art.py content/art --check    exit 1 if a committed SVG is out of date
"""
import argparse
import math
import os
import sys

from svg_files import svg_document, write_or_check

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("art_dir")
parser.add_argument("--check", action="store_true", help="compare instead of writing")
ARGS = parser.parse_args()
O = "#3D2B1F"
IMAGES = {}  # file name in the repair collection -> SVG text


def svg(name, w, h, comment, body):
    IMAGES[name + ".svg"] = svg_document(w, h, comment, body.strip("\n"))

# --- the backdrop: the lift scene's garage, seen closer, floor line at y = 630 (world -2.7)
with open(os.path.join(ARGS.art_dir, "lift", "backdrop.svg"), encoding="utf-8") as fh:
    lift = fh.read()
start = lift.index("<defs>")
end = lift.index("<!-- the floor -->")
head = lift[start:end]
svg("backdrop", 1260, 720,
    "The repair bay: the garage of the lift scene seen closer (window, tool board, lamps, shelf and tool\n"
    "       chest), a water tap and a hose reel on the left wall, the floor line at y = 630 (2.7 world units\n"
    "       below the centre), where the car's tyres stand. The middle is kept soft.",
    "  " + head.replace('<rect y="410" width="1260" height="110" fill="#E3CDA4"/>',
                        '<rect y="470" width="1260" height="160" fill="#E3CDA4"/>')
            .replace('M-10 410 H1270', 'M-10 470 H1270') + '''
    <!-- a water tap on the left wall -->
    <rect x="150" y="300" width="34" height="26" rx="8" fill="#A9B8C8"/>
    <path d="M184 313 H210 Q222 313 222 326 V338" fill="none" stroke-width="12"/>
    <path d="M184 313 H210 Q222 313 222 326 V338" fill="none" stroke="#A9B8C8" stroke-width="6"/>
    <rect x="156" y="286" width="22" height="14" rx="5" fill="#3D8FE0"/>
    <!-- the floor -->
    <rect x="-10" y="630" width="1280" height="100" fill="#CFC8BC"/>
    <rect x="-10" y="630" width="1280" height="12" fill="#B9B1A3" stroke="none"/>
    <path d="M-10 630 H1270" fill="none"/>
    <path d="M300 642 L270 730 M630 642 V730 M960 642 L990 730" fill="none" stroke="#BDB5A8" stroke-width="4"/>
    <!-- tyres stacked in the corners, their foot at y = 660, just above the lowest line the scene
         always shows (its kept area reaches 3.05 units below the centre, y = 665) -->
    <use href="#tyre" transform="translate(70 643)"/>
    <use href="#tyre" transform="translate(70 609)"/>
    <use href="#tyre" transform="translate(1190 643)"/>
  </g>''')

# --- the car: the lift scene's red car, close up. Wheels are separate images.
def X(x): return 420 + 100 * (x - 0.175)
def Y(y): return 160 - 100 * (y + 0.55)
wl, wr, wy = X(-2.63), X(2.98), Y(-2.08)
body = (f"M12 268 V160 Q12 118 56 110 L214 100 Q252 14 334 8 H512 Q598 12 650 98 L768 110 "
        f"Q830 120 830 176 V268 Q830 296 800 296 L{wr+78:.1f} 296 A78 78 0 0 0 {wr-78:.1f} 296 "
        f"L{wl+78:.1f} 296 A78 78 0 0 0 {wl-78:.1f} 296 L40 296 Q12 296 12 268 Z")
svg("car", 840, 320,
    "The customer's red car of the lift scene, close up in the repair bay, facing right. The wheels are\n"
    f"       separate images: the arches are centred at ({wl:.1f}, {wy:.1f}) and ({wr:.1f}, {wy:.1f}). Dirt, damage and\n"
    "       dents are separate sprites laid over it.",
    f'''  <defs>
    <path id="body" d="{body}"/>
    <clipPath id="bodyClip"><use href="#body"/></clipPath>
  </defs>
  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="M{wl-70:.1f} 300 A70 70 0 0 1 {wl+70:.1f} 300 Z M{wr-70:.1f} 300 A70 70 0 0 1 {wr+70:.1f} 300 Z" fill="{O}" stroke="none"/>
    <use href="#body" fill="#EF4B3F" stroke="none"/>
    <g clip-path="url(#bodyClip)" stroke="none">
      <rect x="0" y="236" width="840" height="70" fill="#C7352C"/>
    </g>
    <use href="#body" fill="none"/>
    <path d="M236 100 Q266 30 336 24 H412 V100 Z" fill="#BFE8FA" stroke-width="5"/>
    <path d="M432 24 H508 Q580 28 622 98 L432 100 Z" fill="#BFE8FA" stroke-width="5"/>
    <path d="M270 86 L316 40 M470 88 L520 38 M496 92 L536 52" fill="none" stroke="#FFFFFF" stroke-width="7"/>
    <path d="M422 14 V290" fill="none" stroke-width="5"/>
    <path d="M214 104 V262 M640 104 V262" fill="none" stroke-width="4" opacity="0.6"/>
    <rect x="450" y="130" width="50" height="14" rx="7" fill="#FFF4DF" stroke-width="4"/>
    <rect x="250" y="130" width="50" height="14" rx="7" fill="#FFF4DF" stroke-width="4"/>
    <path d="M796 132 Q828 136 828 166 Q800 170 790 152 Z" fill="#FFE27A" stroke-width="5"/>
    <rect x="8" y="140" width="28" height="36" rx="9" fill="#FF9A3C" stroke-width="5"/>
    <rect x="770" y="236" width="66" height="30" rx="14" fill="#A9B8C8" stroke-width="5"/>
    <rect x="4" y="236" width="60" height="30" rx="14" fill="#A9B8C8" stroke-width="5"/>
    <path d="M360 16 H470" fill="none" stroke="#FF8A7D" stroke-width="7"/>
    <path d="M80 150 Q140 126 200 124" fill="none" stroke="#FF8A7D" stroke-width="6"/>
  </g>''')

# --- tyres: one round, one flat (same rim, sagging, bulging at the ground)
def wheel(cx, cy, r, hub_dy=0):
    hy = cy + hub_dy
    spokes = " ".join(f"M{cx} {hy} L{cx+26*math.sin(math.radians(a)):.1f} {hy-26*math.cos(math.radians(a)):.1f}" for a in range(0, 360, 72))
    return f'''    <circle cx="{cx}" cy="{hy}" r="34" fill="#D5DFE9" stroke-width="5"/>
    <path d="{spokes}" stroke="{O}" stroke-width="10"/>
    <path d="{spokes}" stroke="#A9B8C8" stroke-width="4"/>
    <circle cx="{cx}" cy="{hy}" r="12" fill="#FFC83D" stroke-width="4"/>
    <circle cx="{cx}" cy="{hy-34}" r="5" fill="#EF4B3F" stroke-width="3"/>'''
svg("tyre", 140, 140, "A round, pumped-up tyre seen from the side; its centre is the centre of the viewBox.",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <circle cx="70" cy="70" r="62" fill="#4A4545" stroke-width="6"/>
    <circle cx="70" cy="70" r="53" fill="none" stroke="#655E5E" stroke-width="9" stroke-dasharray="9 10" stroke-linecap="butt"/>
{wheel(70, 70, 62)}
    <path d="M28 44 A50 50 0 0 1 60 16" fill="none" stroke="#7A7272" stroke-width="5"/>
  </g>''')
svg("flat_tyre", 170, 140,
    "A flat tyre: the rim of the round tyre sagging low, the rubber squashed and bulging where it meets\n"
    "       the ground. It covers the round tyre drawn under it; when it is taken away the round one shows.",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="M23 70 A62 62 0 0 1 147 70 C158 96 168 124 144 134 H26 C2 124 12 96 23 70 Z" fill="#4A4545" stroke-width="6"/>
    <path d="M34 72 A51 51 0 0 1 136 72" fill="none" stroke="#655E5E" stroke-width="9" stroke-dasharray="9 10" stroke-linecap="butt"/>
    <path d="M20 124 Q30 116 26 106 M150 124 Q140 116 144 106 M60 128 Q70 122 80 128 Q90 122 100 128" fill="none" stroke="#655E5E" stroke-width="5"/>
{wheel(85, 70, 62, 16)}
  </g>''')

# --- marks on the car
svg("dent", 90, 70, "A dent in the red paint: a darker hollow with crumpled crease lines.",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="M12 36 Q14 12 44 10 Q76 10 80 34 Q80 60 46 62 Q12 62 12 36 Z" fill="#C7352C" stroke-width="4"/>
    <path d="M24 40 Q30 24 46 24 Q62 24 66 38" fill="none" stroke="#A82A22" stroke-width="8"/>
    <path d="M22 30 L34 38 L40 26 L50 40 L58 28 L68 36" fill="none" stroke-width="4"/>
    <path d="M30 52 Q46 58 62 50" fill="none" stroke="#FF8A7D" stroke-width="4"/>
  </g>''')
svg("damage", 80, 80, "A scraped, damaged spot: the paint rubbed off to grey metal, with a jagged crack.",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="M10 40 Q8 16 30 12 Q46 4 60 16 Q74 26 70 44 Q72 66 48 70 Q28 76 16 62 Q6 54 10 40 Z" fill="#A9B8C8" stroke-width="4"/>
    <path d="M20 46 Q22 30 38 26 Q56 24 58 40" fill="none" stroke="#D5DFE9" stroke-width="6"/>
    <path d="M18 24 L32 38 L28 50 L44 46 L52 62 M32 38 L48 30 L62 36" fill="none" stroke-width="4"/>
  </g>''')
svg("stain", 100, 80, "A dark greasy stain with a few drips, for the spray bottle.",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="M14 36 Q12 14 38 14 Q50 4 66 12 Q90 14 88 36 Q92 52 76 56 L74 70 Q70 76 66 70 L64 58 Q50 62 42 58 L40 66 Q36 72 32 66 L30 56 Q12 54 14 36 Z" fill="#5B4A45" stroke-width="4"/>
    <path d="M30 28 Q40 20 52 24" fill="none" stroke="#8C7A72" stroke-width="5"/>
    <circle cx="70" cy="30" r="5" fill="#8C7A72" stroke="none"/>
  </g>''')
svg("whitener", 110, 60, "A chalky white smear of dried dust on the paint, for the brush.",
    f'''  <g stroke="#B9B1A3" stroke-linejoin="round" stroke-linecap="round">
    <path d="M10 32 Q10 12 34 14 Q54 4 74 12 Q100 10 100 30 Q102 50 76 48 Q56 56 36 48 Q10 52 10 32 Z" fill="#FFFFFF" stroke-width="4"/>
    <path d="M24 30 Q40 22 56 28 Q72 34 88 26" fill="none" stroke="#E9E3D8" stroke-width="6"/>
    <circle cx="30" cy="40" r="3" fill="#E9E3D8" stroke="none"/><circle cx="80" cy="38" r="3" fill="#E9E3D8" stroke="none"/>
  </g>''')
def mud(name, w, h, comment, path, blobs):
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#6E5238" stroke="none"/>' for x, y, r in blobs)
    svg(name, w, h, comment, f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="{path}" fill="#8A6A4A" stroke-width="4"/>
    {dots}
  </g>''')
mud("mud_big", 150, 90, "A big splash of mud on the front door and sill.",
    "M10 60 Q8 34 34 36 Q40 12 66 20 Q84 6 104 22 Q132 18 138 44 Q146 70 120 74 Q108 86 88 78 Q70 86 54 76 Q24 84 10 60 Z",
    [(50, 50, 7), (92, 44, 9), (118, 58, 5), (30, 62, 4)])
mud("mud_window", 150, 70, "Mud splashed across the rear window.",
    "M10 36 Q12 14 40 18 Q62 6 84 16 Q112 8 132 22 Q146 36 132 50 Q116 64 88 56 Q64 66 42 56 Q12 60 10 36 Z",
    [(46, 36, 6), (96, 32, 8), (120, 44, 4)])
mud("mud_splat", 70, 60, "A small splat of mud.",
    "M8 32 Q8 14 26 16 Q34 4 46 12 Q62 12 62 28 Q66 46 50 48 Q40 58 28 50 Q8 52 8 32 Z",
    [(28, 30, 5), (46, 26, 4)])
svg("nail", 40, 70,
    "A nail stuck in a tyre: a round head and a shank. The centre of the viewBox is on the shank just\n"
    "       under the head, where the scissors grip it.",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="M14 30 H26 V58 L20 68 L14 58 Z" fill="#A9B8C8" stroke-width="4"/>
    <path d="M18 34 V56" fill="none" stroke="#D5DFE9" stroke-width="3"/>
    <rect x="4" y="18" width="32" height="12" rx="6" fill="#7F91A6" stroke-width="4"/>
    <path d="M10 22 H24" fill="none" stroke="#D5DFE9" stroke-width="3"/>
  </g>''')

# --- the repair machine: a polishing head on a telescopic column that rises from below
svg("machine", 180, 400,
    "The repair machine: a round polishing head on an arm, on a column that reaches down past the screen\n"
    "       edge. The spot it repairs is 1.6 world units above the centre (y = 40), just over the head; its\n"
    "       button sits on the control box at (152, 160).",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <rect x="62" y="150" width="56" height="260" rx="10" fill="#6F93BF"/>
    <rect x="62" y="150" width="20" height="260" fill="#557AA6" stroke="none"/>
    <rect x="62" y="150" width="56" height="260" rx="10" fill="none"/>
    <path d="M62 240 H118 M62 320 H118" fill="none" stroke-width="4"/>
    <rect x="76" y="100" width="28" height="56" rx="8" fill="#A9B8C8"/>
    <rect x="100" y="130" width="72" height="62" rx="12" fill="#FFC83D"/>
    <rect x="100" y="176" width="72" height="16" fill="#E9A521" stroke="none"/>
    <rect x="100" y="130" width="72" height="62" rx="12" fill="none"/>
    <ellipse cx="90" cy="96" rx="62" ry="18" fill="#7F91A6"/>
    <ellipse cx="90" cy="86" rx="62" ry="18" fill="#D5DFE9"/>
    <path d="M50 84 Q70 76 96 78" fill="none" stroke="#FFFFFF" stroke-width="5"/>
    <circle cx="90" cy="86" r="7" fill="#FFC83D" stroke-width="4"/>
  </g>''')
svg("machine_button", 80, 80, "The repair machine's start button: round and green, a white lightning bolt.",
    f'''  <defs><clipPath id="face"><circle cx="40" cy="40" r="34"/></clipPath></defs>
  <g clip-path="url(#face)"><circle cx="40" cy="40" r="34" fill="#3E9C44"/><circle cx="40" cy="36" r="32" fill="#5DC255"/></g>
  <path d="M18 28 A24 24 0 0 1 34 14" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.55"/>
  <circle cx="40" cy="40" r="34" fill="none" stroke="{O}" stroke-width="6"/>
  <path d="M44 14 L26 42 H38 L34 64 L54 34 H42 Z" fill="#FFFFFF" stroke="{O}" stroke-width="4" stroke-linejoin="round"/>''')

# --- the welding machine: a slim cart with a torch on a short hose pointing right (flipped for the
# second one). It stands just beside the dent it welds, so that it is whole on every screen where it
# works and wholly gone from every screen where it waits.
svg("welder", 300, 340,
    "A slim welding cart facing right: the torch tip is at (284, 142), 1.34 right of and 0.28 above the\n"
    "       centre; the cart fills x 192..272 (0.42 to 1.22 right of the centre) and the left of the picture\n"
    "       is empty. Its handle (a separate image) stands on the cart's top at (230, 125). The second welding\n"
    "       machine uses this image flipped.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <rect x="192" y="130" width="80" height="160" rx="14" fill="#FF9A3C"/>
    <rect x="192" y="250" width="80" height="40" fill="#E07A22" stroke="none"/>
    <rect x="192" y="130" width="80" height="160" rx="14" fill="none"/>
    <rect x="203" y="150" width="58" height="42" rx="8" fill="#FFF4DF" stroke-width="5"/>
    <path d="M208 180 Q218 160 226 172 Q238 186 252 164" fill="none" stroke="#5DC255" stroke-width="5"/>
    <circle cx="212" cy="226" r="9" fill="#FFC83D" stroke-width="4"/><circle cx="248" cy="226" r="9" fill="#EF4B3F" stroke-width="4"/>
    <path d="M250 134 Q262 104 266 132" fill="none" stroke-width="14"/>
    <path d="M250 134 Q262 104 266 132" fill="none" stroke="#4A4545" stroke-width="7"/>
    <path d="M254 128 L282 137 L278 149 L250 141 Z" fill="#A9B8C8" stroke-width="5"/>
    <circle cx="284" cy="142" r="6" fill="#FFE27A" stroke-width="3"/>
    <circle cx="214" cy="306" r="20" fill="#4A4545"/><circle cx="214" cy="306" r="8" fill="#D5DFE9" stroke-width="4"/>
    <circle cx="252" cy="306" r="20" fill="#4A4545"/><circle cx="252" cy="306" r="8" fill="#D5DFE9" stroke-width="4"/>
  </g>''')
svg("welder_handle", 100, 200,
    "The welding machine's handle: a short lever that turns about its hub at the centre of the viewBox,\n"
    "       its red grip on top. The lower half is empty so that it turns about the hub.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <rect x="43" y="62" width="14" height="42" rx="7" fill="#A9B8C8"/>
    <rect x="30" y="44" width="40" height="28" rx="13" fill="#EF4B3F"/>
    <path d="M39 53 Q47 49 58 51" fill="none" stroke="#FF8A7D" stroke-width="5"/>
    <circle cx="50" cy="100" r="14" fill="#7F91A6"/>
    <circle cx="50" cy="100" r="5" fill="#FFC83D" stroke-width="3"/>
  </g>''')
svg("plate", 180, 50, "A round metal dish seen from the side, where the pulled nails are put.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="M8 18 H172 Q168 42 136 44 H44 Q12 42 8 18 Z" fill="#A9B8C8"/>
    <path d="M20 30 Q40 38 80 38" fill="none" stroke="#D5DFE9" stroke-width="5"/>
    <ellipse cx="90" cy="18" rx="82" ry="10" fill="#D5DFE9"/>
  </g>''')

# --- the air pump: a floor pump standing right of the centre, its hose ending on the left at the tyre
svg("air_pump", 260, 200,
    "A floor pump: the barrel stands right of the centre (x 180-240), the hose runs down and to the left\n"
    "       and ends in a nozzle at (75, 133), 0.55 left of and 0.33 below the centre, on the tyre. The lever\n"
    "       (a separate image) is hinged on the barrel's top at (185, 38).",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="M196 176 Q150 196 120 170 Q100 150 84 136" fill="none" stroke-width="16"/>
    <path d="M196 176 Q150 196 120 170 Q100 150 84 136" fill="none" stroke="#2B6DB8" stroke-width="8"/>
    <rect x="66" y="124" width="26" height="18" rx="6" fill="#A9B8C8" stroke-width="5"/>
    <rect x="150" y="178" width="104" height="16" rx="8" fill="#7F91A6"/>
    <rect x="180" y="40" width="56" height="146" rx="14" fill="#3D8FE0"/>
    <rect x="214" y="40" width="22" height="146" fill="#2B6DB8" stroke="none"/>
    <rect x="180" y="40" width="56" height="146" rx="14" fill="none"/>
    <path d="M192 60 V160" fill="none" stroke="#87CEF5" stroke-width="5"/>
    <rect x="176" y="30" width="64" height="18" rx="8" fill="#A9B8C8"/>
  </g>''')
svg("pump_lever", 200, 90,
    "The pump's lever: hinged at the centre of the viewBox, its grip to the right; the left half is empty\n"
    "       so that it turns about the hinge.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <rect x="96" y="38" width="70" height="14" rx="7" fill="#A9B8C8"/>
    <rect x="150" y="28" width="44" height="34" rx="14" fill="#EF4B3F"/>
    <path d="M158 36 Q170 32 184 34" fill="none" stroke="#FF8A7D" stroke-width="5"/>
    <circle cx="100" cy="45" r="12" fill="#7F91A6"/>
    <circle cx="100" cy="45" r="4" fill="#FFC83D" stroke-width="3"/>
  </g>''')

# --- the air meter and its needle frames (one template, the angle as data)
def arc(r, a0, a1):
    p0 = (55 + r*math.sin(math.radians(a0)), 60 - r*math.cos(math.radians(a0)))
    p1 = (55 + r*math.sin(math.radians(a1)), 60 - r*math.cos(math.radians(a1)))
    return f"M{p0[0]:.1f} {p0[1]:.1f} A{r} {r} 0 0 1 {p1[0]:.1f} {p1[1]:.1f}"
ticks = " ".join(f"M{55+34*math.sin(math.radians(a)):.1f} {60-34*math.cos(math.radians(a)):.1f} L{55+40*math.sin(math.radians(a)):.1f} {60-40*math.cos(math.radians(a)):.1f}" for a in range(-110, 111, 44))
svg("air_meter", 110, 110,
    "The air meter: a round dial, red to yellow to green as the tyre fills. The needle is a separate\n"
    "       animation drawn over it (meter_needle1 to 8); both centres are the dial's hub at (55, 60).",
    f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <rect x="45" y="92" width="20" height="14" rx="5" fill="#A9B8C8" stroke-width="4"/>
    <circle cx="55" cy="60" r="46" fill="#FFFFFF" stroke-width="6" transform="translate(0 -5)"/>
    <path d="{arc(38, -110, -40)}" fill="none" stroke="#EF4B3F" stroke-width="8" stroke-linecap="butt" transform="translate(0 -5)"/>
    <path d="{arc(38, -40, 30)}" fill="none" stroke="#FFC83D" stroke-width="8" stroke-linecap="butt" transform="translate(0 -5)"/>
    <path d="{arc(38, 30, 110)}" fill="none" stroke="#5DC255" stroke-width="8" stroke-linecap="butt" transform="translate(0 -5)"/>
    <path d="{ticks}" fill="none" stroke-width="3" transform="translate(0 -5)"/>
  </g>''')
for i in range(1, 9):
    a = -110 + (i - 1) * 220 / 7
    tx, ty = 55 + 32*math.sin(math.radians(a)), 55 - 32*math.cos(math.radians(a))
    svg(f"meter_needle{i}", 110, 110,
        f"The air meter's needle, frame {i} of 8 ({a:.0f} degrees): the counter sweeps from empty to full while\n"
        "       the tyre is pumped. Same hub as the dial.",
        f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round">
    <path d="M55 55 L{tx:.1f} {ty:.1f}" fill="none" stroke-width="8"/>
    <path d="M55 55 L{tx:.1f} {ty:.1f}" fill="none" stroke="#EF4B3F" stroke-width="3"/>
    <circle cx="55" cy="55" r="8" fill="#3D2B1F" stroke="none"/>
    <circle cx="55" cy="55" r="4" fill="#FFC83D" stroke="none"/>
  </g>''')

# --- the water pipe and its drops
svg("pipe", 900, 120,
    "The water pipe: a long green garden hose coming in from the left and a yellow spray nozzle; the\n"
    "       water leaves the nozzle's tip at (895, 72), 4.45 right of and 0.12 below the centre.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="M-10 30 Q300 70 500 40 Q600 24 660 60 Q720 88 780 70" fill="none" stroke-width="26"/>
    <path d="M-10 30 Q300 70 500 40 Q600 24 660 60 Q720 88 780 70" fill="none" stroke="#5DC255" stroke-width="16"/>
    <path d="M80 40 Q300 66 480 38" fill="none" stroke="#A8DB86" stroke-width="4"/>
    <g transform="translate(460 0)">
    <rect x="310" y="50" width="40" height="40" rx="10" fill="#A9B8C8"/>
    <path d="M346 52 H414 L432 62 V82 L414 90 H346 Z" fill="#FFC83D"/>
    <path d="M346 80 H414 L432 82 L414 90 H346 Z" fill="#E9A521" stroke="none"/>
    <path d="M346 52 H414 L432 62 V82 L414 90 H346 Z" fill="none"/>
    <path d="M360 88 Q356 110 376 112 H392 Q402 100 394 88" fill="#EF4B3F"/>
    <path d="M356 62 H404" fill="none" stroke="#FFF4DF" stroke-width="4"/>
    </g>
  </g>''')
svg("water_drop", 30, 40, "A drop of water (a particle), blue with a white shine.",
    '''  <path d="M15 4 Q26 20 26 26 A11 11 0 0 1 4 26 Q4 20 15 4 Z" fill="#3D8FE0" stroke="#2B6DB8" stroke-width="3" stroke-linejoin="round"/>
  <path d="M10 24 Q10 20 13 16" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>''')

# --- the hand tools
svg("sponge", 110, 80, "A yellow sponge with holes and a green scouring top; its centre is where it rubs.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <rect x="6" y="22" width="98" height="52" rx="16" fill="#FFC83D"/>
    <rect x="6" y="56" width="98" height="18" fill="#E9A521" stroke="none"/>
    <rect x="6" y="22" width="98" height="52" rx="16" fill="none"/>
    <rect x="8" y="6" width="94" height="22" rx="10" fill="#5DC255"/>
    <g fill="#E9A521" stroke="none"><circle cx="28" cy="42" r="6"/><circle cx="54" cy="52" r="5"/><circle cx="78" cy="40" r="7"/><circle cx="88" cy="60" r="4"/><circle cx="40" cy="62" r="4"/></g>
  </g>''')
svg("brush", 120, 100, "A scrubbing brush: a wooden block with white bristles underneath and a handle; its centre is on the bristles.",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="M70 36 L104 8" fill="none" stroke-width="18"/>
    <path d="M70 36 L104 8" fill="none" stroke="#C07F40" stroke-width="8"/>
    <rect x="12" y="34" width="96" height="28" rx="12" fill="#E0A25E"/>
    <path d="M24 44 H60" fill="none" stroke="#F2C48E" stroke-width="4"/>
    <path d="M22 62 V88 M36 62 V90 M50 62 V90 M64 62 V90 M78 62 V90 M92 62 V88" fill="none" stroke="{O}" stroke-width="9"/>
    <path d="M22 62 V88 M36 62 V90 M50 62 V90 M64 62 V90 M78 62 V90 M92 62 V88" fill="none" stroke="#FFFFFF" stroke-width="4"/>
  </g>''')
svg("spray_bottle", 120, 130,
    "A spray bottle: a blue body with a label and a white trigger head whose nozzle points left at (10, 23).",
    f'''  <g stroke="{O}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">
    <path d="M42 58 H88 Q100 70 100 90 V116 Q100 126 88 126 H42 Q30 126 30 116 V90 Q30 70 42 58 Z" fill="#3D8FE0"/>
    <path d="M30 104 H100 V116 Q100 126 88 126 H42 Q30 126 30 116 Z" fill="#2B6DB8" stroke="none"/>
    <path d="M42 58 H88 Q100 70 100 90 V116 Q100 126 88 126 H42 Q30 126 30 116 V90 Q30 70 42 58 Z" fill="none"/>
    <rect x="42" y="78" width="46" height="24" rx="6" fill="#FFF4DF" stroke-width="4"/>
    <path d="M52 90 H78" fill="none" stroke="#87CEF5" stroke-width="5"/>
    <rect x="50" y="44" width="30" height="16" rx="5" fill="#FFFFFF"/>
    <path d="M14 16 H78 Q86 16 86 26 V44 H44 L36 30 H14 Z" fill="#FFFFFF"/>
    <path d="M44 44 Q40 60 50 66" fill="none" stroke-width="8"/>
    <path d="M44 44 Q40 60 50 66" fill="none" stroke="#EF4B3F" stroke-width="3"/>
    <rect x="6" y="18" width="12" height="12" rx="4" fill="#A9B8C8" stroke-width="4"/>
  </g>''')

# --- the scissors: jaw tips at the centre of the viewBox, handles up and to the right
def scissors(name, open_deg, comment):
    def half(sign, colour):
        # drawn along +x from the tip (0, 0); the rivet is at (46, 0); sign picks the upper or lower half
        return f'''      <g transform="rotate({-sign * open_deg / 2:.1f} 46 0)">
        <path d="M0 0 Q18 {-11*sign} 52 {-9*sign} L54 {3*sign} Q24 {4*sign} 0 0 Z" fill="#D5DFE9" stroke-width="5"/>
        <path d="M10 {-3*sign} Q26 {-8*sign} 44 {-6*sign}" fill="none" stroke="#FFFFFF" stroke-width="3"/>
        <path d="M50 {-4*sign} L94 {-16*sign}" fill="none" stroke-width="16"/>
        <path d="M50 {-4*sign} L94 {-16*sign}" fill="none" stroke="{colour}" stroke-width="8"/>
        <circle cx="108" cy="{-20*sign}" r="16" fill="none" stroke-width="15"/>
        <circle cx="108" cy="{-20*sign}" r="16" fill="none" stroke="{colour}" stroke-width="7"/>
      </g>'''
    svg(name, 260, 260, comment, f'''  <g stroke="{O}" stroke-linejoin="round" stroke-linecap="round" transform="translate(130 130) rotate(-45)">
{half(-1, "#C7352C")}
{half(1, "#EF4B3F")}
    <circle cx="46" cy="0" r="7" fill="#FFC83D" stroke-width="4"/>
  </g>''')
scissors("04 2", 26,
         "The scissors, open: the jaws meet the nail at the centre of the viewBox, the red handle rings up\n"
         "       and to the right. Shown from the putting of a nail.")
scissors("01 2", 0,
         "The scissors, closed on a nail: the jaws shut at the centre of the viewBox. Shown from the\n"
         "       taking of a nail.")

# --- write, or compare with what is committed
sys.exit(write_or_check({"repair/" + name: text for name, text in IMAGES.items()}, ARGS.art_dir, ARGS.check,
                        "tools/draw_repair_art.py content/art"))
