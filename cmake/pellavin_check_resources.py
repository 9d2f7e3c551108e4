"""Fails a program's build when its own resources take the chooser's numbers.

  pellavin_check_resources.py COMPONENT_OBJECT PROGRAM [STAMP]
  pellavin_check_resources.py --link DIR -- LINK COMMAND...

COMPONENT_OBJECT is the chooser's compiled resource object, PROGRAM the linked
program. The linker merges both resource trees without a word when the same
type and number come in two languages, and Windows may then find the
program's own in place of the chooser's: a string-table block of the
program's hides the chooser's column titles, a dialog of the program's
replaces its template. In the same language the linker keeps both entries
with no more than a warning, and Windows takes the first, which may be the
program's. So every entry is read, duplicates included.
On a clash this prints what clashes and what the chooser uses, deletes the
program, so that a build run again links and checks it again, and exits 1.
Otherwise it touches STAMP, if given.

With --link it runs the link command and then checks what it made, if the
command links the chooser's resource object: DIR holds files that name that
object (component-object-*.txt, one per build configuration). CMake runs it as
the linker launcher of every program of a project that brings Pellavin in, so
that the check runs whenever a program is linked, however it is built.
"""

import glob
import os
import shlex
import signal
import struct
import subprocess
import sys

RT_ICON = 3
RT_BITMAP = 2
RT_DIALOG = 5
RT_STRING = 6
RT_GROUP_ICON = 14
# Names of the kinds a chooser's resources may be of; others by number.
KINDS = {
    1: ("cursor", "cursors"),
    RT_BITMAP: ("bitmap", "bitmaps"),
    RT_ICON: ("icon image", "icon images"),
    4: ("menu", "menus"),
    RT_DIALOG: ("dialog", "dialogs"),
    RT_STRING: ("string-table block", "string-table blocks"),
    9: ("accelerator table", "accelerator tables"),
    10: ("data resource", "data resources"),
    12: ("cursor group", "cursor groups"),
    RT_GROUP_ICON: ("icon", "icons"),
    24: ("manifest", "manifests"),
}
# Strings from here on are the class library's own prompts (afxres.h).
LIBRARY_PROMPTS = 0xF000
# The order in which the summary names them: dialogs first, strings last.
ORDER = {RT_DIALOG: 0, RT_BITMAP: 1, RT_GROUP_ICON: 2, RT_ICON: 3, RT_STRING: 99}


def kind_name(kind, plural=False):
    names = KINDS.get(kind, ("resource of type %d" % kind, "resources of type %d" % kind))
    return names[1 if plural else 0]


class Malformed(Exception):
    pass


def u16(data, offset):
    if offset + 2 > len(data):
        raise Malformed("truncated at %d" % offset)
    return struct.unpack_from("<H", data, offset)[0]


def u32(data, offset):
    if offset + 4 > len(data):
        raise Malformed("truncated at %d" % offset)
    return struct.unpack_from("<I", data, offset)[0]


def walk_tree(data, base, to_offset):
    """{(type, number): {language: [(data offset or None, size), ...]}} of a
    resource tree at file offset base, every entry in the order the tree
    holds them (the linker may leave two of one type, number and language);
    to_offset maps a data entry's address to a file offset (None when it
    cannot). Named types and names are left out: only numbers can clash with
    the chooser's."""
    found = {}

    def entries(offset, depth):
        if depth > 3:
            raise Malformed("resource tree too deep")
        count = u16(data, base + offset + 12) + u16(data, base + offset + 14)
        for i in range(count):
            entry = base + offset + 16 + 8 * i
            yield u32(data, entry), u32(data, entry + 4)

    for type_id, type_off in entries(0, 1):
        if type_id & 0x80000000 or not type_off & 0x80000000:
            continue
        for name_id, name_off in entries(type_off & 0x7FFFFFFF, 2):
            if name_id & 0x80000000 or not name_off & 0x80000000:
                continue
            languages = found.setdefault((type_id, name_id), {})
            for lang_id, data_off in entries(name_off & 0x7FFFFFFF, 3):
                if data_off & 0x80000000:
                    continue
                rva = u32(data, base + data_off)
                size = u32(data, base + data_off + 4)
                languages.setdefault(lang_id, []).append((to_offset(rva), size))
    return found


def program_resources(data):
    """The resource tree of a PE image (32- or 64-bit)."""
    if data[:2] != b"MZ":
        raise Malformed("not a Windows program")
    pe = u32(data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise Malformed("not a Windows program")
    coff = pe + 4
    sections = u16(data, coff + 2)
    optional = coff + 20
    magic = u16(data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    rva = u32(data, directories + 2 * 8)
    if rva == 0:
        return {}
    table = optional + u16(data, coff + 16)
    spans = []
    for i in range(sections):
        header = table + 40 * i
        spans.append((u32(data, header + 12), max(u32(data, header + 8), u32(data, header + 16)),
                      u32(data, header + 20)))

    def to_offset(address):
        for start, size, raw in spans:
            if start <= address < start + size:
                return raw + address - start
        return None

    base = to_offset(rva)
    if base is None:
        raise Malformed("resource directory outside every section")
    return walk_tree(data, base, to_offset)


def object_resources(data):
    """The resource tree of a COFF object's .rsrc section, as windres writes
    it: its data addresses are section offsets that the linker relocates."""
    sections = u16(data, 2)
    table = 20 + u16(data, 16)
    for i in range(sections):
        header = table + 40 * i
        if data[header:header + 8].rstrip(b"\0") == b".rsrc":
            raw = u32(data, header + 20)
            return walk_tree(data, raw, lambda address: raw + address)
    raise Malformed("no .rsrc section")


def contents(data, entry):
    offset, size = entry
    return None if offset is None else data[offset:offset + size]


def block_strings(data, entry):
    """The numbers within a string-table block that hold a string."""
    offset, size = entry
    numbers = []
    if offset is None:
        return numbers
    pos = offset
    for index in range(16):
        if pos + 2 > offset + size:
            break
        length = u16(data, pos)
        if length:
            numbers.append(index)
        pos += 2 + 2 * length
    return numbers


def ranges(numbers):
    """1, 2, 3, 4, 6, 7 -> "1 to 4, 6 to 7"."""
    parts = []
    for n in sorted(numbers):
        if parts and parts[-1][1] == n - 1:
            parts[-1][1] = n
        else:
            parts.append([n, n])
    return ", ".join(str(a) if a == b else "%d to %d" % (a, b) for a, b in parts)


def describe(key):
    kind, number = key
    if kind == RT_STRING:
        return "string-table block %d (strings %d to %d)" % (number, 16 * (number - 1),
                                                             16 * number - 1)
    return "%s %d" % (kind_name(kind), number)


def find_clashes(component_data, component, program_data, program, others=()):
    """Lines that say what of the program's takes the chooser's numbers.
    others: (data, tree) of further objects of ours on the same link line,
    whose entries are not the program's own (the class library's
    translations beside its English)."""
    clashes = []
    for key, languages in sorted(component.items()):
        found = dict(program.get(key, {}))
        for other_data, other in others:
            for lang, entries in other.get(key, {}).items():
                if lang in languages or lang not in found:
                    continue
                ours = contents(other_data, entries[0])
                if all(contents(program_data, entry) == ours for entry in found[lang]):
                    del found[lang]
        # In another language the program's own stands beside ours, and
        # Windows may well find it first.
        theirs = sorted(set(found) - set(languages))
        if theirs:
            clashes.append("  %s, in language%s %s" % (
                describe(key), "s" if len(theirs) > 1 else "",
                ", ".join("0x%04X" % lang for lang in theirs)))
        # In the same language the linker keeps both, and Windows takes the
        # first: every entry the program has must be ours as it is.
        for lang in sorted(set(found) & set(languages)):
            ours = contents(component_data, languages[lang][0])
            entries = found[lang]
            if any(contents(program_data, entry) != ours for entry in entries):
                clashes.append("  %s, in language 0x%04X, which differs from the chooser's%s" % (
                    describe(key), lang,
                    " (the program has %d of them)" % len(entries) if len(entries) > 1 else ""))
    return clashes


def summary(component_data, component):
    """What the chooser uses: "dialog 129, bitmap 130 and string-table blocks
    1 to 4, that is strings 1 to 4, 6 to 50"."""
    by_kind = {}
    for kind, number in component:
        by_kind.setdefault(kind, []).append(number)
    parts = []
    for kind in sorted(by_kind, key=lambda k: (ORDER.get(k, 50), k)):
        numbers = by_kind[kind]
        parts.append("%s %s" % (kind_name(kind, len(numbers) > 1), ranges(numbers)))
    text = parts[0] if len(parts) == 1 else ", ".join(parts[:-1]) + " and " + parts[-1]
    strings = []
    for key, languages in component.items():
        if key[0] == RT_STRING:
            first = 16 * (key[1] - 1)
            for entries in languages.values():
                strings += [first + n for n in block_strings(component_data, entries[0])]
    if strings:
        text += ", that is strings %s (block k holds strings 16(k-1) to 16k-1)" % ranges(
            set(strings))
    return text


def check(component_path, program_path, stamp, other_paths=()):
    others = []
    for path in other_paths:
        with open(path, "rb") as f:
            other_data = f.read()
        try:
            others.append((other_data, object_resources(other_data)))
        except Malformed:
            pass
    with open(component_path, "rb") as f:
        component_data = f.read()
    with open(program_path, "rb") as f:
        program_data = f.read()
    try:
        component = object_resources(component_data)
        program = program_resources(program_data)
    except Malformed as error:
        sys.stderr.write("%s: cannot read the resources: %s\n" % (program_path, error))
        return 2

    clashes = find_clashes(component_data, component, program_data, program, others)
    if not clashes:
        if stamp:
            with open(stamp, "w"):
                pass
        return 0

    blocks = [number for kind, number in component if kind == RT_STRING]
    advice = "Give the program's own resources other numbers"
    if blocks and all(kind == RT_STRING for kind, number in component) and \
            16 * (min(blocks) - 1) >= LIBRARY_PROMPTS:
        # The class library's object: its prompts, AFX_IDP_* of afxres.h.
        owner, user = "the class library's", "The class library uses"
        advice += ": strings below %d (0x%X), which the class library leaves to programs" % (
            LIBRARY_PROMPTS, LIBRARY_PROMPTS)
    else:
        owner, user = "the certificate chooser's", "The chooser uses"
        if blocks:
            # The chooser's blocks from 1 up, then a band high up: the
            # numbers between are the program's.
            low = 0
            while low + 1 in blocks:
                low += 1
            high = [number for number in blocks if number > low]
            if high:
                advice += ": strings from %d to %d (0x%X)" % (16 * low, 16 * (min(high) - 1) - 1,
                                                              16 * (min(high) - 1) - 1)
            else:
                advice += ": strings from %d on" % (16 * low)
    sys.stderr.write(
        "%s: error: resources of the program clash with %s (Pellavin):\n%s\n"
        "%s %s. %s.\n"
        % (program_path, owner, "\n".join(clashes), user, summary(component_data, component),
           advice))
    os.remove(program_path)
    return 1


# Paths are bytes to the system: those that are not UTF-8 (a build folder or
# an install prefix in another encoding) pass through as Python decodes
# command-line arguments, and are written back as the same bytes.
def read_text(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def expand(args):
    """The command's arguments with response files (@file) read in."""
    expanded = []
    for arg in args:
        if arg.startswith("@") and os.path.isfile(arg[1:]):
            expanded += expand(shlex.split(read_text(arg[1:])))
        else:
            expanded.append(arg)
    return expanded


def link(directory, command):
    """Runs the link command; then, if it linked the chooser's resource
    object, checks the program it made."""
    try:
        result = subprocess.call(command)
    except OSError as error:
        # As a shell says it: the command's name, and 127 when it is not there.
        sys.stderr.write("%s: cannot run the linker: %s\n" % (command[0], error.strerror))
        return 127 if isinstance(error, FileNotFoundError) else 126
    if result < 0:
        # Killed by a signal: die of the same one, so that the build tool
        # reports it as the linker's.
        signal.signal(-result, signal.SIG_DFL)
        os.kill(os.getpid(), -result)
        return 128 - result
    if result != 0:
        return result
    known = set()
    for path in glob.glob(os.path.join(directory, "component-object-*.txt")):
        for line in read_text(path).splitlines():
            if line.strip():
                known.add(os.path.realpath(line.strip()))
    args = expand(command[1:])
    # The chooser's object and the class library's, whichever the link has.
    components = [arg for arg in args if not arg.startswith("-") and
                  os.path.realpath(arg) in known]
    program = next((args[i + 1] for i in range(len(args) - 1) if args[i] == "-o"), None)
    if program is None:
        return 0
    for component in components:
        result = check(component, program, None, [c for c in components if c != component])
        if result != 0:
            return result
    return 0


def main(argv):
    # Paths in messages come out as the bytes they were.
    sys.stderr.reconfigure(errors="surrogateescape")
    if len(argv) >= 5 and argv[1] == "--link" and argv[3] == "--":
        return link(argv[2], argv[4:])
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    return check(argv[1], argv[2], argv[3] if len(argv) == 4 else None)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
