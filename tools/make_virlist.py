#!/usr/bin/env python3
"""Writes outside/data/VIRLIST.TXT, the virus list that VSUM shows and the
shell indexes: our own test signatures first, then a few hundred invented
entries made from word lists. Every name is made up; the same seed always
gives the same file.

    python3 tools/make_virlist.py [OUTPUT]
"""

import random
import sys
import textwrap

LINE_LIMIT = 79
DESCRIPTION_INDENT = "    "
SEED = 1994

# Where each column starts (1-based), as the ruler line shows it. The shell
# looks for the removable mark in columns 24 to 43, so the disinfector
# column must start at 24.
COLUMNS = [("Virus Name", 1), ("Disinfector", 24), ("Infects", 44),
           ("Damage", 53), ("Size", 61), ("Tag", 68)]

HEADER = """\
VIRLIST.TXT - the Zorvalink virus list

Every name in this list is invented for Zorvalink's own test set and its
sample pages; none is the name of a real virus.

How the file is read:
  Each virus has one line in the table below, in the columns the ruler of
  dashes marks out. Its tag, in square brackets, stands last on that line.
  A line that starts with a blank continues the description of the virus
  above it. Descriptions and these notes never hold a square bracket nor
  the disinfector mark, so only the entry lines carry a tag or the mark.

Disinfector:
  Clean-Up   CLEAN moves infected files into the quarantine.
  Delete     CLEAN cannot repair the file: delete it, restore a clean copy.
  none       Nothing here removes it: restore from a clean backup.
Infects:  C COM files, E EXE files, O overlay files, B boot sectors,
          M master boot record, - nothing (a test file).
Damage:   P alters or overwrites programs, D corrupts data files,
          F formats or erases disks, S slows the system,
          T shows text or plays a tune, - none.
Size:     bytes the virus adds to a file; N/A for boot viruses and test
          files, Varies when it changes from copy to copy.
"""

# Our own signatures: name, disinfector, infects, damage, size, tag, text.
OWN_ENTRIES = [
    ("Eicar", "Clean-Up", "-", "-", "N/A", "Eicar",
     "The EICAR anti-virus test file: a harmless line of 68 printable "
     "characters that anti-virus programs agree to report as if it were a "
     "virus, so that a scanner can be tried without a real one. It does "
     "nothing when run but print a short message. Zorvalink reports it as "
     "Eicar; CLEAN moves the file into the quarantine."),
    ("Kestrel", "Clean-Up", "C,E", "P", "1,808", "Kestrel",
     "A demonstration signature of Zorvalink's own test set; files holding "
     "its marker are reported as Kestrel. It stands for a quick program "
     "infector that hovers over COM and EXE files. CLEAN moves infected "
     "files into the quarantine."),
    ("Marmot", "Clean-Up", "C", "S", "2,048", "Marmot",
     "A demonstration signature of Zorvalink's own test set; files holding "
     "its marker are reported as Marmot. It stands for a sleepy resident "
     "virus that burrows into COM files and slows the system down in "
     "winter. CLEAN moves infected files into the quarantine."),
    ("Quokka", "Clean-Up", "E", "T", "1,234", "Quokka",
     "A demonstration signature of Zorvalink's own test set; files holding "
     "its marker are reported as Quokka. It stands for a cheerful EXE "
     "infector that smiles on the screen now and then. CLEAN moves "
     "infected files into the quarantine."),
    ("Ocelot", "Delete", "C,E,O", "P,D", "Varies", "Ocelot",
     "A demonstration signature of Zorvalink's own test set; files holding "
     "its marker are reported as Ocelot. It stands for a spotted, "
     "shape-changing infector that overwrites what it touches, so CLEAN "
     "cannot repair the file: delete it and restore a clean copy."),
    ("Wombat", "Delete", "B,M", "F", "N/A", "Wombat",
     "A demonstration signature of Zorvalink's own test set; files holding "
     "its marker are reported as Wombat. It stands for a stubborn digger "
     "that tunnels through boot sectors. CLEAN cannot repair what it "
     "holds: delete the file and restore it from a backup."),
    ("Tapir", "Clean-Up", "E,O", "D", "3,072", "Tapir",
     "A demonstration signature of the extra part of Zorvalink's own test "
     "set; files holding its marker are reported as Tapir. It stands for a "
     "shy infector of EXE and overlay files that sniffs at data files. "
     "CLEAN moves infected files into the quarantine."),
]

OWN_NAMES = {entry[0] for entry in OWN_ENTRIES}

MINERALS = [
    "Agate", "Alabaster", "Amber", "Basalt", "Beryl", "Cinnabar", "Copper",
    "Dolomite", "Feldspar", "Flint", "Galena", "Garnet", "Gneiss", "Granite",
    "Gypsum", "Jasper", "Kaolin", "Lapis", "Limestone", "Marble", "Mica",
    "Obsidian", "Olivine", "Onyx", "Pumice", "Pyrite", "Quartz", "Rutile",
    "Shale", "Slate", "Talc", "Topaz", "Tourmalin", "Zircon",
]

ANIMALS = [
    "Aardwolf", "Axolotl", "Badger", "Bittern", "Bushbaby", "Capybara",
    "Caracal", "Cassowary", "Chinchilla", "Coati", "Dormouse", "Dugong",
    "Echidna", "Egret", "Fennec", "Gecko", "Gerbil", "Heron", "Hoopoe",
    "Ibex", "Jerboa", "Kinkajou", "Kiwi", "Lemur", "Loris", "Manatee",
    "Margay", "Narwhal", "Numbat", "Okapi", "Oryx", "Pangolin", "Pika",
    "Platypus", "Puffin", "Quoll", "Serval", "Sloth", "Tamarin", "Tarsier",
    "Tenrec", "Vicuna", "Wallaby", "Wapiti", "Wren", "Yak", "Zorilla",
]

PLACES = [
    "Brindlemoor", "Cobbleford", "Drizzlecombe", "Fernhollow", "Glimmerdale",
    "Hazelbrook", "Inkwell", "Larchmere", "Mosslake", "Nettlebury",
    "Pebbleton", "Quillby", "Rushwick", "Saltmarsh", "Thistlewood",
    "Umberfield", "Willowcrag",
]

INFECTS = ["C", "E", "C,E", "C,E,O", "E,O", "B", "M", "B,M"]
DAMAGE = ["P", "D", "F", "S", "T", "P,D", "P,S", "D,F", "S,T", "P,T", "-"]

OPENINGS = [
    "An invented {kind} made up for Zorvalink's sample list.",
    "A made-up {kind}, named after {origin}.",
    "A fictional {kind} that exists only in this list.",
    "An imaginary {kind} first described in {place}, a town that is not on "
    "any map.",
]
KINDS = {
    "C": "COM file infector", "E": "EXE file infector",
    "C,E": "program infector", "C,E,O": "program and overlay infector",
    "E,O": "EXE and overlay infector", "B": "boot sector virus",
    "M": "master boot record virus", "B,M": "boot virus",
}
EFFECTS = {
    "P": "It overwrites the start of the programs it reaches.",
    "D": "Now and then it swaps two bytes in a data file.",
    "F": "On its chosen day it erases the first track of a disk.",
    "S": "It makes the system pause for a moment at every key.",
    "T": "It shows a short poem about {animal}s on the first of the month.",
    "-": "It does no damage beyond spreading.",
}
HABITS = [
    "It stays in memory once an infected program has run.",
    "It keeps to the current directory and never goes further.",
    "It hides its size from directory listings.",
    "It waits for the thirteenth program run before it spreads.",
    "It spreads only while the clock shows an even minute.",
    "It keeps a counter of the files it has reached.",
]
REMEDIES = {
    "Clean-Up": "CLEAN moves infected files into the quarantine.",
    "Delete": "CLEAN cannot repair the file: delete it and restore a copy.",
    "none": "Nothing in this set removes it; restore from a clean backup.",
}


def entry_line(name, disinfector, infects, damage, size, tag):
    values = [name, disinfector, infects, damage, size, "[" + tag + "]"]
    line = ""
    for (title, column), value in zip(COLUMNS, values):
        line = line.ljust(column - 1) + value
    return line


def title_lines():
    titles = ""
    ruler = ""
    for index, (title, column) in enumerate(COLUMNS):
        titles = titles.ljust(column - 1) + title
        end = COLUMNS[index + 1][1] - 1 if index + 1 < len(COLUMNS) else 78
        ruler = ruler.ljust(column - 1) + "-" * (end - column)
    return [titles, ruler]


def description_lines(text):
    width = LINE_LIMIT - len(DESCRIPTION_INDENT)
    return [DESCRIPTION_INDENT + line for line in textwrap.wrap(text, width)]


def describe(rng, disinfector, infects, damage, animal):
    opening = rng.choice(OPENINGS).format(
        kind=KINDS[infects], origin="the " + animal.lower(),
        place=rng.choice(PLACES))
    effects = " ".join(EFFECTS[code].format(animal=animal.lower())
                       for code in damage.split(","))
    return " ".join([opening, rng.choice(HABITS), effects,
                     REMEDIES[disinfector]])


def size_for(rng, infects):
    if infects.startswith("B") or infects == "M":
        return "N/A"
    if rng.random() < 0.1:
        return "Varies"
    return "{:,}".format(rng.randrange(300, 6000))


def invented_entries(rng):
    """(name, disinfector, infects, damage, size, tag, text) rows; some
    pairs of variants share a tag spelled in another case."""
    pairs = [(m, a) for m in MINERALS for a in ANIMALS]
    rng.shuffle(pairs)
    rows = []
    for mineral, animal in pairs[:300]:
        name = mineral + " " + animal
        tag = (mineral[:3] + animal)[:8]
        disinfector = rng.choices(["Clean-Up", "Delete", "none"],
                                  weights=[6, 3, 1])[0]
        infects = rng.choice(INFECTS)
        damage = rng.choice(DAMAGE)
        variants = [("", tag)]
        if rng.random() < 0.08:
            variants = [(".A", tag), (".B", tag.upper() if rng.random() < 0.5
                                      else tag.lower())]
        for suffix, variant_tag in variants:
            text = describe(rng, disinfector, infects, damage, animal)
            rows.append((name + suffix, disinfector, infects, damage,
                         size_for(rng, infects), variant_tag, text))
    return rows


def check(lines):
    for line in lines:
        assert len(line) <= LINE_LIMIT, line
        assert "\r" not in line and "\n" not in line, line


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "outside/data/VIRLIST.TXT"
    rng = random.Random(SEED)
    rows = list(OWN_ENTRIES) + sorted(invented_entries(rng),
                                      key=lambda row: row[0].lower())
    lines = HEADER.splitlines() + [""] + title_lines()
    for name, disinfector, infects, damage, size, tag, text in rows:
        assert name not in OWN_NAMES or (name, tag) in {
            (e[0], e[5]) for e in OWN_ENTRIES}
        assert len(name) <= 22 and len(tag) <= 8, name
        assert "[" not in text and "Clean-Up" not in text, name
        lines.append(entry_line(name, disinfector, infects, damage, size, tag))
        lines.extend(description_lines(text))
    for line in lines[:len(HEADER.splitlines()) + 3]:
        assert "[" not in line and "Clean-Up" not in line[23:43], line
    check(lines)
    with open(output, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
