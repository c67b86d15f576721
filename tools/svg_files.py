"""Writes the pictures a drawing script made, or checks that the committed ones match.

Shared by the scripts in tools/ that draw families of images from templates.
"""
import os
import sys


def svg_document(w, h, comment, body):
    """One image: its size in user units (100 to a world unit), the comment
    that says what it is and where its anchors are, and its drawing."""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <!-- {comment} -->\n{body}\n</svg>\n')


def write_or_check(images, art_dir, check, command):
    """images: path below art_dir -> SVG text. With check, writes nothing and
    returns 1 (naming the files) when a committed file differs or is missing."""
    stale = []
    for rel, text in images.items():
        path = os.path.join(art_dir, rel)
        if check:
            try:
                with open(path, encoding="utf-8") as fh:
                    if fh.read() != text:
                        stale.append(rel)
            except FileNotFoundError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
    if stale:
        print(f"out of date (run {command}): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
