#!/usr/bin/python3
"""Cuts one face of a font collection down to the given characters, as WOFF2.

    subset_font.py COLLECTION FONT_NUMBER CHARACTERS_FILE OUTPUT [NOTICE]

With NOTICE, also writes the face's copyright and licence notice there.

Fails, naming them, when a letter, digit or punctuation mark of the request
is missing from the face, so that a string table can never silently outgrow
its embedded font. Symbols the face lacks (such as the erase key, U+232B)
are left to the fonts further down the page's stack, with a note.
"""
import sys
import unicodedata

from fontTools import subset


def main() -> int:
    collection, number, characters_file, output = sys.argv[1:5]
    notice = sys.argv[5] if len(sys.argv) > 5 else None
    with open(characters_file, encoding="utf-8") as f:
        text = f.read()
    wanted = sorted({ord(c) for c in text if c.isprintable() and not c.isspace()})

    options = subset.Options()
    options.flavor = "woff2"
    options.desubroutinize = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.font_number = int(number)
    font = subset.load_font(collection, options)
    cmap = font.getBestCmap()
    missing = [c for c in wanted if c not in cmap]
    symbols = [c for c in missing if unicodedata.category(chr(c)).startswith("S")]
    text_missing = [c for c in missing if c not in symbols]
    listed = lambda chars: " ".join(f"U+{c:04X}({chr(c)})" for c in chars)
    if symbols:
        print(f"note: {collection}#{number} leaves symbols to other fonts: {listed(symbols)}", file=sys.stderr)
    if text_missing:
        print(f"{collection}#{number} lacks {len(text_missing)} characters: {listed(text_missing)}", file=sys.stderr)
        return 1

    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for c in wanted if c in cmap] + [0x20, 0xA0, 0x3000])
    subsetter.subset(font)
    subset.save_font(font, output, options)
    if notice:
        names = font["name"]
        lines = [names.getDebugName(i) for i in (0, 13, 14)]
        with open(notice, "w", encoding="utf-8") as f:
            f.write("\n".join(line for line in lines if line) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
