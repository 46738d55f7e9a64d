#!/usr/bin/env python3
"""Writes the two piece sets of the program as SVG files (app/assets/pieces/<set>/<code>.svg).

The artwork is drawn in black and white so the board's colour filters can tint it: white
pieces are white with a dark line, black pieces near-black with light details. Run from the
repository root after changing a shape, then look at the sheets of `piece_sheet`.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets", "pieces")

WHITE = {"fill": "#FFFFFF", "line": "#16171B", "detail": "#16171B"}
BLACK = {"fill": "#1E1F24", "line": "#5A5C66", "detail": "#ECE8E0"}


def shape(kind, d, c, width):
    """One filled, outlined part."""
    if kind == "path":
        return f'<path d="{d}" fill="{c["fill"]}" stroke="{c["line"]}" stroke-width="{width}" stroke-linejoin="round"/>'
    if kind == "circle":
        cx, cy, r = d
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{c["fill"]}" stroke="{c["line"]}" stroke-width="{width}"/>'
    if kind == "rect":
        x, y, w, h, rx = d
        return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{c["fill"]}" stroke="{c["line"]}" stroke-width="{width}" stroke-linejoin="round"/>'
    if kind == "ellipse":
        cx, cy, rx, ry = d
        return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{c["fill"]}" stroke="{c["line"]}" stroke-width="{width}"/>'
    if kind == "line":  # a detail stroke in the contrasting colour
        return f'<path d="{d}" fill="none" stroke="{c["detail"]}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>'
    if kind == "dot":
        cx, cy, r = d
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{c["detail"]}"/>'
    raise ValueError(kind)


# ---- "brevane": a modern set, geometric and chunky, with a heavy line ----------------------
B_W = 3.6
B_BASE = [("rect", (24, 76, 52, 14, 6))]

BREVANE = {
    "p": B_BASE + [
        ("path", "M38 76 L42.5 55 H57.5 L62 76 Z"),
        ("rect", (35, 50, 30, 7, 3.5)),
        ("circle", (50, 36.5, 13)),
    ],
    "r": B_BASE + [
        ("path", "M34 76 L36 41 H64 L66 76 Z"),
        ("rect", (30, 35, 40, 8, 2.5)),
        ("path", "M29 35 V15 H38.5 V22.5 H45.5 V15 H54.5 V22.5 H61.5 V15 H71 V35 Z"),
        ("line", "M40 58 H60"),
    ],
    "b": B_BASE + [
        ("path", "M37 76 Q44 63 44 53 H56 Q56 63 63 76 Z"),
        ("rect", (35, 47, 30, 7, 3.5)),
        ("path", "M50 15 C61 23 67 33 64 41 C62 46 57 48 50 48 C43 48 38 46 36 41 C33 33 39 23 50 15 Z"),
        ("circle", (50, 11.5, 4.8)),
        ("line", "M55.5 25 L47 35.5"),
    ],
    "q": B_BASE + [
        ("path", "M35 76 Q42 58 41 46 H59 Q58 58 65 76 Z"),
        ("rect", (34, 40, 32, 7, 3.5)),
        ("path", "M35 41 L25 20 L34 29 L38 15 L45 28 L50 11 L55 28 L62 15 L66 29 L75 20 L65 41 Z"),
        ("circle", (25, 19, 3.8)),
        ("circle", (38, 14, 3.8)),
        ("circle", (50, 10, 4.2)),
        ("circle", (62, 14, 3.8)),
        ("circle", (75, 19, 3.8)),
    ],
    "k": B_BASE + [
        ("path", "M35 76 Q42 59 41 47 H59 Q58 59 65 76 Z"),
        ("rect", (33, 41, 34, 7, 3.5)),
        ("path", "M34 42 C29 31 37 24 50 24 C63 24 71 31 66 42 Z"),
        ("path", "M46.5 24.5 V18.5 H41 V12 H46.5 V5.5 H53.5 V12 H59 V18.5 H53.5 V24.5 Z"),
    ],
    "n": B_BASE + [
        ("path", "M32 76 C32 64 38 57 46 52 C39 54 32 56 27 56.5 Q20.5 57 19 51 L18.5 46 "
                 "Q18.5 40.5 24 37.5 L37 24.5 Q40.5 19.5 46 17.5 L49.5 7.5 L56.5 16.5 "
                 "Q72 21 76.5 43 Q79.5 62 70 76 Z"),
        ("dot", (41.5, 30.5, 3.2)),
        ("dot", (23.8, 46.5, 1.8)),
        ("line", "M59 21.5 Q69.5 28.5 71 44"),
    ],
}

# ---- "classic" (shown as "Mono"): traditional shapes, finer line, curved profiles ----------
C_W = 2.6
C_BASE = [("path", "M21 90 L23 84 Q25 80.5 30 80.5 H70 Q75 80.5 77 84 L79 90 Z"),
          ("rect", (28, 75, 44, 5.5, 2))]

CLASSIC = {
    "p": C_BASE + [
        ("path", "M37 75 C40 67 44.5 61 44.5 54 H55.5 C55.5 61 60 67 63 75 Z"),
        ("ellipse", (50, 53, 12, 3.6)),
        ("circle", (50, 40, 10.5)),
    ],
    "r": C_BASE + [
        ("path", "M33 75 C36.5 64 38 52 37 41 H63 C62 52 63.5 64 67 75 Z"),
        ("path", "M31 41 L32 19 H40.5 V25.5 H46.5 V19 H53.5 V25.5 H59.5 V19 H68 L69 41 Z"),
        ("line", "M33.5 35.5 H66.5"),
        ("line", "M37.5 69.5 H62.5"),
    ],
    "b": C_BASE + [
        ("path", "M37 75 C41.5 66 45 60 45 52 H55 C55 60 58.5 66 63 75 Z"),
        ("ellipse", (50, 51.5, 12.5, 3.6)),
        ("path", "M50 17 C58.5 24.5 62.5 34 59.5 42 C57.5 47.5 42.5 47.5 40.5 42 C37.5 34 41.5 24.5 50 17 Z"),
        ("circle", (50, 13.5, 4)),
        ("line", "M50 30 V38 M46 34 H54"),
    ],
    "q": C_BASE + [
        ("path", "M35 75 C40.5 64 43 54 42 45 H58 C57 54 59.5 64 65 75 Z"),
        ("ellipse", (50, 44.5, 14.5, 3.8)),
        ("path", "M36 44 L29.5 23 L39.5 34 L43.5 19 L50 33 L56.5 19 L60.5 34 L70.5 23 L64 44 Z"),
        ("circle", (29.5, 22, 3.2)),
        ("circle", (43.5, 18, 3.2)),
        ("circle", (56.5, 18, 3.2)),
        ("circle", (70.5, 22, 3.2)),
        ("circle", (50, 27.5, 3.6)),
    ],
    "k": C_BASE + [
        ("path", "M35 75 C40.5 64 43 55 42 46.5 H58 C57 55 59.5 64 65 75 Z"),
        ("ellipse", (50, 46, 14.5, 3.8)),
        ("path", "M37 45 C32.5 37 36 29.5 50 28 C64 29.5 67.5 37 63 45 Z"),
        ("path", "M48 28.5 V21 H43 V16.5 H48 V10 H52 V16.5 H57 V21 H52 V28.5 Z"),
    ],
    "n": C_BASE + [
        ("path", "M31 75 C31 65 38.5 57.5 45.5 51.5 C40 53.5 33 55.5 28.5 57 Q22 59 19.5 54 "
                 "L17.5 48.5 Q17 43.5 22 41 L35 28 Q39.5 21.5 45.5 19.5 L47 9.5 L53.5 18.5 "
                 "Q70.5 22 74.5 42 Q77.5 60 68.5 75 Z"),
        ("dot", (40, 31.5, 2.6)),
        ("dot", (22.8, 47.5, 1.5)),
        ("line", "M56.5 21.5 Q61 23.5 62.5 27"),
        ("line", "M63 28.5 Q67 32 68 37"),
        ("line", "M68.5 40 Q71 45 71 50"),
        ("line", "M46 51 L40 47"),
    ],
}


def svg(parts, colours, width):
    body = "\n  ".join(shape(kind, d, colours, width) for kind, d in parts)
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">\n  '
            + body + "\n</svg>\n")


def main():
    for name, pieces, width in (("brevane", BREVANE, B_W), ("classic", CLASSIC, C_W)):
        folder = os.path.join(ROOT, name)
        os.makedirs(folder, exist_ok=True)
        for letter, parts in pieces.items():
            for side, colours in (("w", WHITE), ("b", BLACK)):
                with open(os.path.join(folder, f"{side}{letter}.svg"), "w") as f:
                    f.write(svg(parts, colours, width))


if __name__ == "__main__":
    main()
