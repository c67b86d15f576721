"""How wide a line of text is in a TrueType font: the glyphs' advances (cmap and
hmtx tables), without kerning. Enough to size a word so that it fits its badge
in every language; the game's own rasteriser measures what it draws."""
import struct


class Font:
    def __init__(self, path):
        data = open(path, "rb").read()
        count = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = data[offset:offset + length]
        self.units_per_em = struct.unpack(">H", tables["head"][18:20])[0]
        metrics_count = struct.unpack(">H", tables["hhea"][34:36])[0]
        hmtx = tables["hmtx"]
        self.advances = [struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0] for i in range(metrics_count)]
        self.glyphs = self._cmap(tables["cmap"])

    @staticmethod
    def _cmap(cmap):
        """Code point -> glyph from the Unicode format 4 subtable (the Basic Multilingual Plane)."""
        count = struct.unpack(">H", cmap[2:4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
            if struct.unpack(">H", cmap[offset:offset + 2])[0] != 4 or (platform, encoding) not in ((3, 1), (0, 3)):
                continue
            sub = cmap[offset:]
            segments = struct.unpack(">H", sub[6:8])[0] // 2
            ends = struct.unpack(f">{segments}H", sub[14:14 + 2 * segments])
            at = 16 + 2 * segments
            starts = struct.unpack(f">{segments}H", sub[at:at + 2 * segments])
            deltas = struct.unpack(f">{segments}h", sub[at + 2 * segments:at + 4 * segments])
            range_at = at + 4 * segments
            ranges = struct.unpack(f">{segments}H", sub[range_at:range_at + 2 * segments])
            glyphs = {}
            for s in range(segments):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if ranges[s] == 0:
                        glyph = (c + deltas[s]) & 0xFFFF
                    else:
                        where = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                        glyph = struct.unpack(">H", sub[where:where + 2])[0]
                        glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                    if glyph:
                        glyphs[c] = glyph
            return glyphs
        raise ValueError("the font has no Unicode character map")

    def width(self, text, size):
        """The advance width of text at a font size, in the same units as the size."""
        total = 0
        for c in text:
            glyph = self.glyphs.get(ord(c))
            if glyph is None:
                raise ValueError(f"the font has no glyph for {c!r} (U+{ord(c):04X}) in {text!r}")
            total += self.advances[min(glyph, len(self.advances) - 1)]
        return total * size / self.units_per_em
