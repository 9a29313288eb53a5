#!/usr/bin/env python3
"""Copies the game's assets for the browser build, with the fonts cut down to the glyphs the game can show.

usage: stage_assets.py ASSETS OUT TEXT_DIR... (TEXT_DIRs: more folders whose files hold shown text)

The glyphs kept: printable ASCII and Latin-1, common punctuation, and every character in the
assets (JSON strings decoded, so escaped names count) and in the TEXT_DIRs. Hinting and layout
tables go: the game renders with FreeType's own hinting off the outlines and does no shaping.
"""
import json
import os
import shutil
import subprocess
import sys

BASE = "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+FFFD"
TEXT_SUFFIXES = (".json", ".csv", ".txt", ".cpp", ".h")


def strings_of(value, out):
    if isinstance(value, str):
        out.add(value)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.add(k)
            strings_of(v, out)
    elif isinstance(value, list):
        for v in value:
            strings_of(v, out)


def text_of(path):
    with open(path, encoding="utf-8", errors="ignore") as f:
        text = f.read()
    found = {text}
    if path.endswith(".json"):
        try:
            strings_of(json.loads(text), found)
        except ValueError:
            pass  # a broken file is the loader's to report; its raw text still counts
    return "".join(found)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    src, out, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    if os.path.isdir(out):
        shutil.rmtree(out)
    shutil.copytree(src, out, ignore=shutil.ignore_patterns("*.ttf", "*.otf"))

    chars = set()
    for root_dir in [src] + extra:
        for root, _, files in os.walk(root_dir):
            for name in files:
                if name.endswith(TEXT_SUFFIXES):
                    chars.update(c for c in text_of(os.path.join(root, name)) if ord(c) > 0x7E)
    text_file = out + ".chars.txt"
    with open(text_file, "w", encoding="utf-8") as f:
        f.write("".join(sorted(c for c in chars if c.isprintable())))

    fonts = os.path.join(src, "fonts")
    for name in sorted(os.listdir(fonts)):
        if not name.endswith((".ttf", ".otf")):
            continue
        target = os.path.join(out, "fonts", name)
        subprocess.run([os.environ.get("PYFTSUBSET", "pyftsubset"), os.path.join(fonts, name), "--output-file=" + target, "--unicodes=" + BASE,
                        "--text-file=" + text_file, "--no-hinting", "--layout-features=", "--notdef-outline",
                        "--name-IDs=0,1,2,3,4,5,6", "--drop-tables+=FFTM"], check=True)
        before, after = os.path.getsize(os.path.join(fonts, name)), os.path.getsize(target)
        print(f"stage_assets: {name} {before} -> {after} bytes", flush=True)


if __name__ == "__main__":
    main()
