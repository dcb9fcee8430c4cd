#!/usr/bin/env python3
"""Writes the seed corpus of ServerConnection_fuzz into fuzz/corpus/ServerConnection/.

Each seed is one client connection in the target's input form: a byte saying how the rest is
sent, a byte choosing the chunk size, then the frame bodies separated by FRAME_BREAK (the
target puts each body's length in front of it). The bodies are CBOR messages as a client sends
them: open, calls with Variant arguments in their wire form.
"""
import os
import struct
import sys

FRAME_BREAK = b"\x1f\x1e\x1f"  # as in ServerConnection_fuzz.cpp
TAG_DATE, TAG_ARRAY = 55800, 55802
SERVER = "ReportCounterS.dmReportCounter"


class Tagged:
    def __init__(self, tag, value):
        self.tag, self.value = tag, value


class Date:
    def __init__(self, days):
        self.days = days


def head(major, n):
    if n < 24:
        return bytes([major << 5 | n])
    for extra, fmt in ((24, ">B"), (25, ">H"), (26, ">I"), (27, ">Q")):
        if n < 1 << (8 * struct.calcsize(fmt)):
            return bytes([major << 5 | extra]) + struct.pack(fmt, n)
    raise ValueError(n)


def cbor(v):
    if v is None:
        return b"\xf6"
    if v is True or v is False:
        return b"\xf5" if v else b"\xf4"
    if isinstance(v, int):
        return head(0, v) if v >= 0 else head(1, -1 - v)
    if isinstance(v, float):
        return b"\xfb" + struct.pack(">d", v)
    if isinstance(v, str):
        b = v.encode()
        return head(3, len(b)) + b
    if isinstance(v, bytes):
        return head(2, len(v)) + v
    if isinstance(v, list):
        return head(4, len(v)) + b"".join(cbor(x) for x in v)
    if isinstance(v, dict):
        return head(5, len(v)) + b"".join(cbor(k) + cbor(x) for k, x in v.items())
    if isinstance(v, Date):
        return cbor(Tagged(TAG_DATE, float(v.days)))
    if isinstance(v, Tagged):
        return head(6, v.tag) + cbor(v.value)
    raise TypeError(v)


def array(items, low=0):
    """A one-dimensional Variant array with the given lower bound."""
    return Tagged(TAG_ARRAY, [[low, low + len(items) - 1], list(items)])


def wire_array(bounds, items):
    """A Variant array with bounds and elements as given, valid or not."""
    return Tagged(TAG_ARRAY, [bounds, items])


def open_msg():
    return cbor({"open": SERVER})


def call(name, args, kind=0, byref=()):
    return cbor({"call": name, "kind": kind, "args": list(args), "byref": list(byref)})


# A report request as the dialog sends it, run at once: the 14-element header, two conditions
# (a date text and a range of item codes) with their captions.
AT_ONCE = 1
NOW = Date(46000.5)  # 2025-12-09 12:00
REQUEST = array(
    [
        array(["KELT58", 14, 2, "NUV01", "MARY", "DEMO", NOW, "KELT58S.Class1", "R", AT_ONCE,
               NOW, 2, 1, ""], low=1),
        array([array(["Start date", "me01"]), array(["Items", "sp04"])], low=1),
        array(["20261207", array(["\x04", "A001", "A003"])], low=1),
    ]
)
GET_POWER = call("GetPower", [array(["DEMO", "MARY", "KELT58", ""])])
ERROR_DESCRIPT = call("ErrorDescript", [], kind=1)

# The array bounds that once ended the daemon: an empty dimension beside one past the element
# cap, and the top bound 2147483647 (whose stepping overflowed).
MAX_ELEMENTS = 1 << 24  # twice this is past the cap on any build
EMPTY_BESIDE_HUGE = wire_array([0, -1, 0, MAX_ELEMENTS * 2], [])
TOP_BOUND = wire_array([2147483647, 2147483647], ["x"])

SEEDS = {
    # open, a request that is stored, what went wrong last (nothing), then the client leaves
    "open_request_close": (0, 6, [open_msg(), call("Request", [REQUEST]), ERROR_DESCRIPT]),
    "open_getpower": (0, 7, [open_msg(), GET_POWER]),
    # a request that is refused, and its reason
    "open_refused_errordescript": (0, 3, [open_msg(), call("Request", [array([1, 2, 3])]),
                                          ERROR_DESCRIPT]),
    "crash_empty_beside_huge": (0, 7, [open_msg(), call("GetPower", [EMPTY_BESIDE_HUGE]),
                                       GET_POWER]),
    "crash_top_bound": (0, 7, [open_msg(), call("GetPower", [TOP_BOUND]),
                               call("Request", [TOP_BOUND]), GET_POWER]),
    # a by-reference argument sent back, a call before the open, an unknown member
    "byref_and_strays": (0, 0, [call("GetPower", [1]), open_msg(),
                                call("Nothing", ["a", 2], byref=[1])]),
    # two requests, the client leaving before the answers
    "leave_early": (4, 5, [open_msg(), call("Request", [REQUEST]), call("Request", [REQUEST])]),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "corpus", "ServerConnection")
    os.makedirs(out, exist_ok=True)
    for name, (how, chunk, bodies) in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes([how, chunk]) + FRAME_BREAK.join(bodies))
    # Raw bytes: two frames with their lengths written by hand, then a length of 0.
    raw = b"".join(struct.pack(">I", len(b)) + b for b in (open_msg(), GET_POWER))
    with open(os.path.join(out, "raw_then_empty_frame"), "wb") as f:
        f.write(bytes([3, 4]) + raw + struct.pack(">I", 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
