#!/usr/bin/env python3
"""Writes the seed corpus, fuzz/corpus/<target>/<seed>, from the tables below.

The corpus is committed; run this only to change the seeds on purpose, then
review and commit what it wrote. The layouts match the inputs each target's
run_one reads (little-endian).
"""
import errno
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def messages(mode, ev, length, fill, text=b""):
    return struct.pack("<BiHB", mode, ev, length, fill) + text


# mode: bits 0-1 generic, system, echo (text from the input), throwing;
# bit 2: strerror gives no text.
GENERIC, SYSTEM, ECHO, THROWING, NO_TEXT = 0, 1, 2, 3, 4
MESSAGES = {
    "generic-einval-len0": messages(GENERIC, errno.EINVAL, 0, 0xA5),
    "generic-einval-len1": messages(GENERIC, errno.EINVAL, 1, 0xA5),
    "generic-einval-len2": messages(GENERIC, errno.EINVAL, 2, 0xA5),
    "generic-einval-len80": messages(GENERIC, errno.EINVAL, 80, 0xA5),
    "generic-einval-len80-zero-fill": messages(GENERIC, errno.EINVAL, 80, 0),
    "generic-int-min-len512": messages(GENERIC, INT_MIN, 512, 0xA5),
    "generic-minus-one-len13": messages(GENERIC, -1, 13, 0xFF),
    "system-enoent-len8": messages(SYSTEM, errno.ENOENT, 8, 0xA5),
    "system-zero-len80": messages(SYSTEM, 0, 80, 0xA5),
    "system-int-max-len80": messages(SYSTEM, INT_MAX, 80, 0xA5),
    "system-4096-len30": messages(SYSTEM, 4096, 30, 0xA5),
    "no-text-generic-len1": messages(GENERIC | NO_TEXT, errno.EIO, 1, 0xA5),
    "no-text-generic-len2": messages(GENERIC | NO_TEXT, errno.EIO, 2, 0xA5),
    "no-text-system-len80": messages(SYSTEM | NO_TEXT, errno.EIO, 80, 0xA5),
    "no-text-system-len0": messages(SYSTEM | NO_TEXT, errno.EIO, 0, 0xA5),
    "echo-empty-len10": messages(ECHO, 7, 10, 0xA5),
    "echo-600-bytes-len512": messages(ECHO, 7, 512, 0xA5, b"m" * 600),
    "echo-embedded-nul-len40":
        messages(ECHO, 7, 40, 0xA5, b"before\0after"),
    "echo-text-of-len-minus-1": messages(ECHO, 7, 9, 0xA5, b"12345678"),
    "echo-text-of-len": messages(ECHO, 7, 9, 0xA5, b"123456789"),
    "echo-text-of-len-plus-1": messages(ECHO, 7, 9, 0xA5, b"1234567890"),
    "echo-len1": messages(ECHO, 7, 1, 0xA5, b"abc"),
    "throwing-len0": messages(THROWING, 1, 0, 0xA5),
    "throwing-len1": messages(THROWING, 1, 1, 0xA5),
    "throwing-len2": messages(THROWING, 1, 2, 0xA5),
    "throwing-len80": messages(THROWING, 1, 80, 0xA5),
}


# Categories: generic, system, negative-fails (id 0), anonymous (id 0),
# system-twin (the system id), own-id.
C_GENERIC, C_SYSTEM, C_NEGATIVE, C_ANONYMOUS, C_TWIN, C_OWN = range(6)


def codes(*pairs):
    return b"".join(struct.pack("<Bi", c, v) for c, v in pairs)


ERROR_CODES = {
    "all-zero": codes((C_GENERIC, 0), (C_SYSTEM, 0), (C_TWIN, 0),
                      (C_NEGATIVE, 0)),
    "zero-anonymous-own": codes((C_ANONYMOUS, 0), (C_OWN, 0), (C_SYSTEM, 0),
                                (C_GENERIC, 0)),
    "einval-everywhere": codes((C_SYSTEM, errno.EINVAL),
                               (C_GENERIC, errno.EINVAL),
                               (C_TWIN, errno.EINVAL),
                               (C_OWN, errno.EINVAL)),
    "non-portable-4096": codes((C_SYSTEM, 4096), (C_GENERIC, 4096),
                               (C_TWIN, 4096), (C_SYSTEM, 4095)),
    "negative-fails": codes((C_NEGATIVE, -1), (C_NEGATIVE, 0),
                            (C_NEGATIVE, 1), (C_ANONYMOUS, -1)),
    "extremes": codes((C_SYSTEM, INT_MIN), (C_GENERIC, INT_MAX),
                      (C_NEGATIVE, INT_MIN), (C_TWIN, INT_MAX)),
    "shared-numbers": codes((C_SYSTEM, errno.EAGAIN),
                            (C_GENERIC, errno.EWOULDBLOCK),
                            (C_SYSTEM, errno.ENOTSUP),
                            (C_GENERIC, errno.EOPNOTSUPP)),
    "one-pair-only": codes((C_SYSTEM, errno.EIO)),
}


def system_error(mode, ev, text, message=b""):
    return struct.pack("<BiH", mode, ev, len(text)) + text + message


# mode: bits 0-1 system, generic, echo (message from the input), throwing;
# bit 2: strerror gives no text.
S_SYSTEM, S_GENERIC, S_ECHO, S_THROWING = 0, 1, 2, 3
SYSTEM_ERRORS = {
    "system-einval-clock-text":
        system_error(S_SYSTEM, errno.EINVAL, b"orvel::steady_clock"),
    "system-eio-empty-text": system_error(S_SYSTEM, errno.EIO, b""),
    "system-zero-text": system_error(S_SYSTEM, 0, b"op"),
    "generic-int-min": system_error(S_GENERIC, INT_MIN, b"x"),
    "generic-300-byte-text": system_error(S_GENERIC, errno.EPERM, b"t" * 300),
    "no-text-system": system_error(S_SYSTEM | NO_TEXT, errno.EIO, b"op"),
    "echo-both-empty": system_error(S_ECHO, 1, b""),
    "echo-empty-message": system_error(S_ECHO, 1, b"op"),
    "echo-long-message": system_error(S_ECHO, 1, b"op", b"m" * 400),
    "echo-text-with-nuls": system_error(S_ECHO, 1, b"a\0b\0", b"c\0d"),
    "echo-text-like-separator": system_error(S_ECHO, 1, b": ", b": "),
    "throwing-text": system_error(S_THROWING, 5, b"orvel::thread_clock"),
    "throwing-empty-text": system_error(S_THROWING, 5, b""),
}


def timebase(numer, denom, ticks, failing_query=0, status=0):
    return struct.pack("<IIQBi", numer, denom, ticks, failing_query, status)


TIMEBASES = {
    "1-1": timebase(1, 1, 123456789),
    "7-7-above-2-53": timebase(7, 7, 2**53 + 1),
    "1-1-top-bit": timebase(1, 1, 2**64 - 1),
    "1-1-zero": timebase(1, 1, 0),
    "125-3-truncates": timebase(125, 3, 195),
    "1-3": timebase(1, 3, 2),
    "3-1": timebase(3, 1, 5),
    "125-3-near-2-63": timebase(125, 3, 221360928884514000),
    "125-3-past-2-63": timebase(125, 3, 2**64 - 1),
    "max-1": timebase(2**32 - 1, 1, 2**31 - 1),
    "1-max": timebase(1, 2**32 - 1, 2**64 - 1),
    "denom-0": timebase(1, 0, 1000),
    "first-query-fails": timebase(1, 1, 3000000, 1, 5),
    "first-query-fails-125-3": timebase(125, 3, 3000000, 1, 5),
    "second-query-fails": timebase(125, 3, 3000000, 2, 4),
    "second-query-fails-1-1": timebase(1, 1, 3000000, 2, 4),
    "first-query-fails-int-min": timebase(1, 3, 7, 1, INT_MIN),
    "failing-query-status-0": timebase(1, 3, 7, 1, 0),
}

CORPORA = {
    "messages": MESSAGES,
    "error_code": ERROR_CODES,
    "system_error": SYSTEM_ERRORS,
    "steady_timebase": TIMEBASES,
}

for target, seeds in CORPORA.items():
    directory = os.path.join(HERE, "corpus", target)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
