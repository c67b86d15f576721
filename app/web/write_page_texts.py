#!/usr/bin/env python3
"""The page's own words from the game's table of texts.

write_page_texts.py TEXTS_DIR MANIFEST_TEMPLATE OUT_DIR writes OUT_DIR/page-texts.js
(every language's page texts, keyed by the English the page is written in) and
OUT_DIR/manifest.webmanifest (the template with the table's English description).
"""
import json
import pathlib
import sys


def main(texts_dir, manifest_template, out_dir):
    texts_dir, out_dir = pathlib.Path(texts_dir), pathlib.Path(out_dir)
    tables = {p.stem: json.loads(p.read_text(encoding="utf-8")) for p in sorted(texts_dir.glob("*.json"))}
    english = tables["en"]["texts"]
    page_keys = [key for key in english if key.startswith("page.")]
    words = {}
    for code, table in tables.items():
        words[code] = {english[key]: table["texts"].get(key, english[key]) for key in page_keys}
    out_dir.mkdir(parents=True, exist_ok=True)
    (out_dir / "page-texts.js").write_text(
        "// Written by the build from the game's table of texts (content/texts): do not edit.\n"
        "self.garageTexts = " + json.dumps(words, ensure_ascii=False, sort_keys=True) + ";\n",
        encoding="utf-8")
    manifest = json.loads(pathlib.Path(manifest_template).read_text(encoding="utf-8"))
    manifest["description"] = english["page.description"]
    (out_dir / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                                  encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:])
