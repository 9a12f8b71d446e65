#!/usr/bin/env python3
"""Writes a signature database of the size and mix of ClamAV's published
ones, so that loading and scanning are measured against a realistic load
and not against our few test signatures:

  bench.hdb  md5 hashes with file sizes        (about 60% of the hashes)
  bench.hsb  sha1 and sha256 hashes with sizes (the rest)
  bench.ndb  body signatures with wildcards, gaps and alternatives
  bench.ldb  logical signatures over two to four body parts

The same seed gives the same files, so two runs measure the same work.
Every line uses a form libclamav 1.4 loads; none of them matches a real
file except by an astronomically unlikely chance.

  bench/make_database.py DIR [--hashes N] [--bodies N] [--logical N]
"""

import argparse
import math
import os
import random
import sys

SEED = 20261216

# Byte values that turn up far more often than others in programs and text
# (padding, common opcodes, blanks, vowels). Drawing some bytes from them
# gives the signatures' prefix tree the shared starts a real database has.
COMMON_BYTES = [0x00, 0xFF, 0x8B, 0x89, 0xE8, 0x55, 0x48, 0x20, 0x65, 0x74, 0x2E, 0x0A]

# Body signature targets as a real database mixes them: any file, PE, ELF,
# text, HTML, OLE2, PDF.
TARGETS = [(0, 40), (1, 35), (6, 8), (7, 7), (3, 5), (2, 3), (10, 2)]

# Hash kinds, their share and their file.
HASHES = [("md5", 128, 60, "bench.hdb"), ("sha256", 256, 25, "bench.hsb"), ("sha1", 160, 15, "bench.hsb")]

LINES_PER_WRITE = 20000


class Names:
    """Bench.Gen.N, one number for every signature written."""

    def __init__(self):
        self.next = 0

    def __call__(self):
        self.next += 1
        return "Bench.Gen.%d" % self.next


def weighted(rng, table):
    return rng.choices([v for v, _ in table], weights=[w for _, w in table])[0]


def file_size(rng):
    # Malware samples are mostly programs of tens of kilobytes to a few
    # megabytes, with a long tail either way.
    return max(64, min(64 << 20, int(math.exp(rng.gauss(11.5, 1.8)))))


def static_bytes(rng, count):
    out = []
    for _ in range(count):
        byte = rng.choice(COMMON_BYTES) if rng.random() < 0.2 else rng.getrandbits(8)
        out.append("%02x" % byte)
    return "".join(out)


def run_with_wildcards(rng, count):
    """`count` static bytes, with a lone `??` or a choice among same-length
    alternatives now and then, never at either end."""
    text = static_bytes(rng, 3)
    left = count - 6
    while left > 0:
        step = min(left, rng.randint(3, 10))
        text += static_bytes(rng, step)
        left -= step
        if left > 0:
            roll = rng.random()
            if roll < 0.25:
                text += "??"
            elif roll < 0.40:
                width = rng.choice([1, 1, 2])
                text += "(" + "|".join(static_bytes(rng, width) for _ in range(rng.randint(2, 4))) + ")"
    return text + static_bytes(rng, 3)


def gap(rng):
    roll = rng.random()
    if roll < 0.35:
        return "*"
    low = rng.randint(0, 24)
    if roll < 0.50:
        return "{%d}" % low
    return "{%d-%d}" % (low, low + rng.randint(1, 64))


def body(rng, total):
    """A hex body of `total` static bytes in one to three parts, each of at
    least six bytes (libclamav matches each part on its own)."""
    parts = rng.choice([1, 1, 1, 2, 2, 3]) if total >= 18 else 1
    sizes = [total // parts] * parts
    sizes[0] += total - sum(sizes)
    text = run_with_wildcards(rng, sizes[0])
    for size in sizes[1:]:
        text += gap(rng) + run_with_wildcards(rng, size)
    return text


def offset(rng, target):
    roll = rng.random()
    if roll < 0.75:
        return "*"
    if roll < 0.85:
        return "0"
    if roll < 0.93 and target in (1, 6):
        return "EP+%d" % rng.randint(0, 512)
    return "EOF-%d" % rng.randint(64, 4096)


def hash_lines(rng, names, bits, count):
    form = "%%0%dx:%%d:%%s\n" % (bits // 4)
    for _ in range(count):
        yield form % (rng.getrandbits(bits), file_size(rng), names())


def body_lines(rng, names, count):
    for _ in range(count):
        target = weighted(rng, TARGETS)
        yield "%s:%d:%s:%s\n" % (names(), target, offset(rng, target), body(rng, rng.randint(20, 80)))


def logical_expression(rng, parts):
    if parts == 2:
        return rng.choice(["0&1", "0|1", "0&1"])
    if parts == 3:
        return rng.choice(["0&1&2", "(0|1)&2", "0&(1|2)", "0&1&2>1"])
    return rng.choice(["0&1&2&3", "(0|1)&(2|3)", "0&1&(2|3)", "0=0&1&2&3"])


def logical_lines(rng, names, count):
    for _ in range(count):
        parts = rng.randint(2, 4)
        target = rng.choice([0, 0, 1, 1, 6])
        subsigs = ";".join(body(rng, rng.randint(8, 24)) for _ in range(parts))
        yield "%s;Engine:51-255,Target:%d;%s;%s\n" % (names(), target, logical_expression(rng, parts), subsigs)


def write(path, lines):
    with open(path, "a", encoding="ascii") as out:
        chunk = []
        for line in lines:
            chunk.append(line)
            if len(chunk) == LINES_PER_WRITE:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


def main():
    parser = argparse.ArgumentParser(description="Write a realistic generated signature database into DIR.")
    parser.add_argument("dir")
    parser.add_argument("--hashes", type=int, default=4_000_000, help="md5, sha1 and sha256 lines (4,000,000)")
    parser.add_argument("--bodies", type=int, default=120_000, help="body signature lines (120,000)")
    parser.add_argument("--logical", type=int, default=400, help="logical signature lines (400)")
    args = parser.parse_args()
    if min(args.hashes, args.bodies, args.logical) < 0:
        parser.error("counts cannot be negative")

    os.makedirs(args.dir, exist_ok=True)
    files = {name for _, _, _, name in HASHES} | {"bench.ndb", "bench.ldb"}
    for name in files:
        open(os.path.join(args.dir, name), "w").close()

    rng = random.Random(SEED)
    names = Names()
    total_share = sum(share for _, _, share, _ in HASHES)
    written = 0
    for index, (_, bits, share, name) in enumerate(HASHES):
        count = args.hashes - written if index == len(HASHES) - 1 else args.hashes * share // total_share
        write(os.path.join(args.dir, name), hash_lines(rng, names, bits, count))
        written += count
    write(os.path.join(args.dir, "bench.ndb"), body_lines(rng, names, args.bodies))
    write(os.path.join(args.dir, "bench.ldb"), logical_lines(rng, names, args.logical))
    # libclamav refuses an empty database file.
    for name in files:
        path = os.path.join(args.dir, name)
        if os.path.getsize(path) == 0:
            os.remove(path)
    print("%s: %d signatures" % (args.dir, names.next), file=sys.stderr)


if __name__ == "__main__":
    main()
