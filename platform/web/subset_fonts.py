#!/usr/bin/env python3
"""Cuts the UI's fonts down to the glyphs the UI's atlas takes (kGlyphRanges in
platform/desktop/ui_paint/fonts.cpp, read from there so the two cannot drift apart): the page downloads
only what it can draw.
   subset_fonts.py UI_FONTS_CPP OUT_DIR FONT.ttf..."""
import os
import re
import sys

from fontTools import subset


def glyph_ranges(source):
    text = open(source, encoding='utf-8').read()
    m = re.search(r'kGlyphRanges\[\]\s*=\s*\{([^}]*)\}', text)
    if not m:
        sys.exit(f'subset_fonts: no kGlyphRanges in {source}')
    values = [int(v, 0) for v in re.findall(r'0x[0-9A-Fa-f]+|\b\d+\b', m.group(1))]
    if not values or values[-1] != 0 or len(values) % 2 != 1:
        sys.exit(f'subset_fonts: kGlyphRanges in {source} is not pairs ending in 0')
    codes = set()
    for first, last in zip(values[0:-1:2], values[1:-1:2]):
        codes.update(range(first, last + 1))
    return sorted(codes)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source, out, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    codes = glyph_ranges(source)
    os.makedirs(out, exist_ok=True)
    options = subset.Options()
    options.hinting = False  # the atlas rasterises without hints
    options.name_IDs = ['*']
    for font_file in fonts:
        font = subset.load_font(font_file, options)
        s = subset.Subsetter(options)
        s.populate(unicodes=codes)
        s.subset(font)
        target = os.path.join(out, os.path.basename(font_file))
        subset.save_font(font, target, options)
        print(f'subset_fonts: {os.path.basename(font_file)}: {os.path.getsize(font_file)} -> '
              f'{os.path.getsize(target)} bytes ({len(codes)} code points)')


if __name__ == '__main__':
    main()
