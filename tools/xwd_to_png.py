#!/usr/bin/env python3
"""Converts an X window dump (xwd -silent, 24/32-bit TrueColor, ZPixmap) to PNG, optionally
cropped: xwd_to_png.py IN.xwd OUT.png [x y w h]. Standard library only."""
import struct
import sys
import zlib


def main():
    data = open(sys.argv[1], "rb").read()
    header_size = struct.unpack(">I", data[0:4])[0]
    fields = struct.unpack(">25I", data[:100])
    (_, version, pixmap_format, depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad, bits_per_pixel,
     bytes_per_line, _visual_class, red_mask, green_mask, blue_mask, _bits_rgb, _cmap_entries, ncolors,
     _ww, _wh, _wx, _wy, _bw) = fields
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("unsupported xwd: version %d format %d bpp %d" % (version, pixmap_format, bits_per_pixel))
    offset = header_size + ncolors * 12
    bpp = bits_per_pixel // 8

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s
    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    x0, y0, w, h = (0, 0, width, height)
    if len(sys.argv) == 7:
        x0, y0, w, h = (int(v) for v in sys.argv[3:7])
    raw = bytearray()
    fmt = "<I" if byte_order == 0 else ">I"
    for y in range(y0, y0 + h):
        raw.append(0)
        row = offset + y * bytes_per_line
        for x in range(x0, x0 + w):
            p = row + x * bpp
            chunk = data[p:p + 4] if bpp == 4 else data[p:p + 3] + b"\0"
            v = struct.unpack(fmt, chunk)[0]
            raw += bytes(((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs))

    def png_chunk(tag, payload):
        c = tag + payload
        return struct.pack(">I", len(payload)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(out)


if __name__ == "__main__":
    main()
