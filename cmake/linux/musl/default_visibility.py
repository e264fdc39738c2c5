#!/usr/bin/env python3
"""Makes the hidden global and weak symbols of x86-64 ELF objects default.

zig builds its libc++, libc++abi and libunwind as archives of hidden
symbols, to be linked into one image each. Made default, the same objects
link into one shared C++ run time (with -Bsymbolic, since they were
compiled for symbols that bind inside their image) that the library and
the programs loading it share, so that an exception or a type identity is
the same on both sides of the library's boundary.

Usage: default_visibility.py OBJECT...
"""
import struct
import sys

SHT_SYMTAB = 2
STB_GLOBAL, STB_WEAK = 1, 2
STV_HIDDEN = 2
SHN_UNDEF = 0


def make_default(path):
    data = bytearray(open(path, "rb").read())
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit(f"{path}: not a 64-bit little-endian ELF object")
    section_table = struct.unpack_from("<Q", data, 0x28)[0]
    entry_size, count = struct.unpack_from("<HH", data, 0x3A)
    changed = 0
    for i in range(count):
        header = section_table + i * entry_size
        if struct.unpack_from("<I", data, header + 4)[0] != SHT_SYMTAB:
            continue
        offset, size = struct.unpack_from("<QQ", data, header + 0x18)
        symbol_size = struct.unpack_from("<Q", data, header + 0x38)[0]
        for j in range(size // symbol_size):
            symbol = offset + j * symbol_size
            binding = data[symbol + 4] >> 4
            other = data[symbol + 5]
            section = struct.unpack_from("<H", data, symbol + 6)[0]
            if (binding in (STB_GLOBAL, STB_WEAK) and section != SHN_UNDEF
                    and other & 3 == STV_HIDDEN):
                data[symbol + 5] = other & ~3
                changed += 1
    open(path, "wb").write(data)
    return changed


total = sum(make_default(path) for path in sys.argv[1:])
print(f"{total} symbols made default in {len(sys.argv) - 1} objects")
