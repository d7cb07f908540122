#!/usr/bin/env python3
"""Writes a shipped PLC-type folder from its source table.

Every PLC type that ships with the suite is described by one Python table (`table.py` in its
folder under data/Kvel). This script loads the table and writes, for each of the three languages,
the type description, the instruction library and the memory-area library, plus the type's
picture. Everything that differs between the languages is a text triple in the table, so the
three files of a kind always hold the same units, rules and regions in the same order.

Before writing, the table is checked for what both programs' readers would refuse after a
successful parse (duplicate unit keys, rules that name no unit, key sets that differ, system
units), so a broken table fails the build instead of the program's start-up.

Usage: plctypegen.py TABLE.py OUTPUT_FOLDER [FORMS_FILE]

FORMS_FILE, when given, receives for every ladder instruction the statement list it stands for,
read from the table alone, so that the tests can check the converter against the table.
"""

import importlib.util
import os
import struct
import sys

sys.dont_write_bytecode = True  # the tables live in the source tree; leave no caches there

from xml.sax.saxutils import quoteattr

LANGUAGES = ("en_US", "zh_CN", "pt_BR")  # the file suffixes, in the order of a text triple


class T:
    """A user-visible text in English, Simplified Chinese and Brazilian Portuguese."""

    def __init__(self, en, zh, pt):
        self.texts = (en, zh, pt)

    def get(self, lang):
        return self.texts[lang]

    def fmt(self, **parts):
        """The triple with {name} fields filled from other triples (or plain strings)."""
        return T(*(self.texts[i].format(**{k: pick(v, i) for k, v in parts.items()}) for i in range(3)))


def pick(value, lang):
    if hasattr(value, "texts"):  # a T, also when the table imported this file under its module name
        return value.texts[lang]
    return "" if value is None else str(value)


# ---------------------------------------------------------------------------------------------
# Instruction library model

ORG_TYPES = ("Sys", "Input", "MultiInput", "Output", "MultiOutput", "GeneratrixOutput")
LOOKS = ("Cont", "Coil", "Block", "FxCont", "FxCoil", "FxBlock")
CONST_TYPES = ("Bit", "Byte", "Word", "Dword", "Sint", "Int", "Dint", "Usint", "Uint", "Udint", "Real", "String")
SYSTEM_UNITS = ("AND", "OR", "LPS", "LRD", "LPP")


class Op:
    """One operand: its pin name, access key, data type and the LAD pin list it sits in."""

    def __init__(self, name, key, const, pin="in", marker=0):
        assert const in CONST_TYPES, const
        assert pin in ("id", "in", "out"), pin
        self.name, self.key, self.const, self.pin, self.marker = name, key, const, pin, marker


class Lad:
    """The ladder form of an organisation unit."""

    def __init__(self, look, keyword, power_in=("IN",), power_out=(), caption=None, markers=""):
        assert look in LOOKS, look
        self.look, self.keyword = look, keyword
        self.power_in, self.power_out = tuple(power_in), tuple(power_out)
        self.caption = caption if caption is not None else keyword
        self.markers = markers


class Stl:
    """One statement-list form: mnemonic, instruction code and the stack unit it folds in."""

    kind = "stl"

    def __init__(self, name, slot, join=None, comment=None):
        assert join in (None, "AND", "OR"), join
        self.name, self.slot, self.join, self.comment = name, slot, join, comment


class StlSequence:
    """A statement-list form made of STL units that other rows define: the first takes all the
    operands, the ones after it take none. Written as a rule with several Left items, so that
    the sequence folds into one instruction (with the stack unit `join` after it) and a first
    unit that stands alone keeps its own meaning."""

    kind = "sequence"

    def __init__(self, names, join=None):
        assert len(names) >= 2, names
        assert join in (None, "AND", "OR"), join
        self.names, self.join = tuple(names), join


class StlOnly:
    """A row that is only an STL unit without operands: a unit that conversion rules fold into
    the instruction before it and that never stands alone."""

    kind = "stl-only"

    def __init__(self, name, slot, group, comment):
        self.name, self.slot, self.group, self.comment = name, slot, group, comment


class Instruction:
    """One row of a source table: an organisation unit with its STL forms and its LAD form."""

    kind = "instruction"

    def __init__(self, org, group, comment, org_type, node, ops=(), stl=(), lad=None, lad_comment=None):
        assert org_type in ORG_TYPES, org_type
        self.org, self.group, self.comment = org, group, comment
        self.lad_comment = lad_comment if lad_comment is not None else comment
        self.org_type, self.node, self.ops = org_type, node, tuple(ops)
        self.stl, self.lad = tuple(stl), lad


class Library:
    """The root values of an instruction library and its rows. `fx_names` names, by the rows'
    organisation names, the rows whose ladder forms the editor places for the FX contact, edge,
    inverter and coil keys; the library file carries their LAD unit names."""

    def __init__(self, fx_mode, sbr_comment, sbr_parent, fx_names=None, rows=()):
        self.fx_mode, self.sbr_comment, self.sbr_parent = fx_mode, sbr_comment, sbr_parent
        self.fx_names = fx_names or {}
        self.rows = list(rows)


# ---------------------------------------------------------------------------------------------
# Memory-area library model

class Marker:
    def __init__(self, begin, end, bit_begin, bit_end, value):
        self.begin, self.end, self.bit_begin, self.bit_end, self.value = begin, end, bit_begin, bit_end, value


class Access:
    def __init__(self, name, width, step, offset, markers=()):
        for w in (width, step, offset):
            assert w in ("Bit", "Byte", "Word", "Dword"), w
        self.name, self.width, self.step, self.offset, self.markers = name, width, step, offset, tuple(markers)


class Region:
    def __init__(self, slot, name, area, begin, end, use, comment, accesses, group=0, offset_begin=0,
                 offset_base=10, offset_length=0, bit_base=10):
        assert area in ("Di", "Do", "Ri", "Ro", "Const", "Local"), area
        self.slot, self.name, self.area, self.begin, self.end = slot, name, area, begin, end
        self.use, self.comment, self.accesses, self.group = use, comment, tuple(accesses), group
        self.offset_begin, self.offset_base, self.offset_length, self.bit_base = (
            offset_begin, offset_base, offset_length, bit_base)


class VarLibrary:
    def __init__(self, fx_mode, prefixes, auto_base, pack_var, pack_inst, regions):
        self.fx_mode, self.prefixes, self.auto_base = fx_mode, prefixes, auto_base
        self.pack_var, self.pack_inst, self.regions = pack_var, pack_inst, list(regions)


# ---------------------------------------------------------------------------------------------
# Checks

class TableError(Exception):
    pass


# The table imports this file as a module of its own, so its rows are told apart by `kind`
# rather than by class.
def instructions(lib):
    return [row for row in lib.rows if row.kind == "instruction"]


def stl_forms(row):
    """The forms of a row that define STL units of their own."""
    return [form for form in row.stl if form.kind == "stl"]


def check_library(lib):
    orgs, stls, lads, shapes, slots = {}, {}, {}, {}, {}

    def add_stl(name, count, slot, owner):
        if (name, count) in stls:
            raise TableError("STL unit %s with %d operands given twice" % (name, count))
        stls[(name, count)] = owner
        if slot in slots:
            raise TableError("instruction code 0x%X used by %s and %s" % (slot, slots[slot], name))
        if not 0 <= slot <= 0xFFFF:
            raise TableError("instruction code of %s outside 16 bits" % name)
        slots[slot] = name

    for row in lib.rows:
        if row.kind == "stl-only":
            add_stl(row.name, 0, row.slot, row)
            continue
        key = (row.org, len(row.ops))
        if key in orgs:
            raise TableError("organisation unit %s with %d operands given twice" % key)
        orgs[key] = row
        if row.org in SYSTEM_UNITS and (row.org_type != "Sys" or row.ops):
            raise TableError("%s is a system unit name" % row.org)
        if row.org_type in ("Input", "MultiInput", "Output", "MultiOutput", "GeneratrixOutput") and row.node < 1:
            raise TableError("%s needs at least one power input" % row.org)
        if row.org_type == "GeneratrixOutput" and row.node != 1:
            raise TableError("%s: a rail output has exactly one power input" % row.org)
        for form in stl_forms(row):
            add_stl(form.name, len(row.ops), form.slot, row)
        if row.lad is not None:
            lad = row.lad
            lkey = (lad_name(row), len(row.ops))
            if lkey in lads:
                raise TableError("LAD unit %s with %d pins given twice" % lkey)
            lads[lkey] = row
            counts = [sum(1 for o in row.ops if o.pin == p) for p in ("id", "in", "out")]
            shape = (lad.look, lad.keyword, *counts)
            if shape in shapes:
                raise TableError("LAD shape %s given twice" % (shape,))
            shapes[shape] = row
            if row.org_type == "Sys":
                raise TableError("%s: a system unit has no ladder form" % row.org)
            passes = row.org_type in ("Input", "MultiInput")
            if len(lad.power_in) != row.node or len(lad.power_out) != (1 if passes else 0):
                raise TableError("%s: power pins do not fit its role in power flow" % row.org)
    # A sequence names units that rows define; its left side may stand in one rule only, or the
    # converter would never reach the second.
    lefts = set()
    for row in instructions(lib):
        for form in row.stl:
            if form.kind == "sequence":
                left = tuple(zip(form.names, [len(row.ops)] + [0] * (len(form.names) - 1)))
                for name, count in left:
                    if (name, count) not in stls:
                        raise TableError("%s: no STL unit %s with %d operands" % (row.org, name, count))
            else:
                left = ((form.name, len(row.ops)),)
            if left in lefts:
                raise TableError("%s: the statement list %s stands for two instructions" % (row.org, left))
            lefts.add(left)
    for name in SYSTEM_UNITS:
        if sum(1 for (org, _count) in orgs if org == name) != 1:
            raise TableError("system unit %s missing or given twice" % name)
    # The editor types these names as the ladder instruction of its element keys: each must be
    # the name of a LAD unit.
    lad_names = {lad_name(row) for row in instructions(lib) if row.lad is not None}
    for field, org in lib.fx_names.items():
        if lad_name_of(org) not in lad_names:
            raise TableError("LadFxName%s: no ladder form of %s" % (field, org))


def check_regions(var):
    limit_slot, limit_size = (15, 65536) if var.fx_mode == 0 else (31, 8192)
    for area in ("Local", "Const"):
        if sum(1 for r in var.regions if r.area == area) != 1:
            raise TableError("exactly one %s region needed" % area)
    seen = {}
    for r in var.regions:
        if r.slot in seen or not 0 <= r.slot <= limit_slot:
            raise TableError("region slot %d reused or out of range" % r.slot)
        seen[r.slot] = r
        if not 0 < r.end - r.begin <= limit_size:
            raise TableError("region %s: size out of range" % pick(r.name, 0))
        # The monitor reads every region in aligned double words from its start.
        if (r.end - r.begin) % 4:
            raise TableError("region %s: size not a multiple of 4 bytes" % pick(r.name, 0))
        # The compiler packs constants into the constant region and an upload reads them back as
        # constants: an operand text that named it would come back as a number.
        if r.area == "Const" and r.use:
            raise TableError("region %s: the constant region takes no addressing" % pick(r.name, 0))
    by_area = {}
    for r in var.regions:
        by_area.setdefault(r.area, []).append((r.begin, r.end, r.slot))
    for area, spans in by_area.items():
        spans.sort()
        for (b0, e0, s0), (b1, _e1, s1) in zip(spans, spans[1:]):
            if b1 < e0:
                raise TableError("regions %d and %d overlap in area %s" % (s0, s1, area))


# ---------------------------------------------------------------------------------------------
# Writers

def lad_name(row):
    return lad_name_of(row.org)


def lad_name_of(org):
    return "LAD_" + org


def attrs(pairs, lang):
    return " ".join("%s=%s" % (k, quoteattr(pick(v, lang))) for k, v in pairs)


def op_xml(op, lang):
    pairs = [("Name", op.name), ("Capacity", op.key), ("Const", op.const)]
    if op.marker:
        pairs.append(("Marker", op.marker))
    return "<FunOperand %s/>" % attrs(pairs, lang)


def key_chars(count):
    return "".join(chr(ord("0") + i) for i in range(count))


def item(name, key):
    return '<Item Name=%s Key=%s/>' % (quoteattr(name), quoteattr(key))


def write_fun(lib, lang):
    out = ['<?xml version="1.0" encoding="UTF-8"?>']
    names = lib.fx_names
    root = [("FxMode", lib.fx_mode), ("SbrComment", lib.sbr_comment), ("SbrParent", lib.sbr_parent)]
    for field in ("Ld", "Ldi", "Ldp", "Ldf", "Inv", "Coil"):
        root.append(("LadFxName" + field, lad_name_of(names[field]) if field in names else ""))
    out.append("<ManagerFun %s>" % attrs(root, lang))

    out.append("  <FunOrg>")
    for row in instructions(lib):
        out.append("    <Unit %s>" % attrs([("Name", row.org), ("Comment", row.comment), ("Parent", row.group),
                                            ("Type", row.org_type), ("Node", row.node)], lang))
        if row.ops:
            out.append("      <Operand>" + "".join(op_xml(o, lang) for o in row.ops) + "</Operand>")
        out.append("    </Unit>")
    out.append("  </FunOrg>")

    out.append("  <FunStl>")
    for row in lib.rows:
        if row.kind == "stl-only":
            out.append("    <Unit %s/>" % attrs([("Name", row.name), ("Comment", row.comment), ("Parent", row.group),
                                                 ("Slot", "16#%04X" % row.slot)], lang))
            continue
        for form in stl_forms(row):
            comment = form.comment if form.comment is not None else row.comment
            out.append("    <Unit %s>" % attrs([("Name", form.name), ("Comment", comment), ("Parent", row.group),
                                                ("Slot", "16#%04X" % form.slot)], lang))
            if row.ops:
                out.append("      <Operand>" + "".join(op_xml(o, lang) for o in row.ops) + "</Operand>")
            out.append("    </Unit>")
    out.append("  </FunStl>")

    out.append("  <FunLad>")
    for row in instructions(lib):
        lad = row.lad
        if lad is None:
            continue
        group = T("{c}|{m}|{t}", "{c}|{m}|{t}", "{c}|{m}|{t}").fmt(c=lad.caption, m=lad.markers, t=row.lad_comment)
        out.append("    <Unit %s>" % attrs([("Name", lad_name(row)), ("Comment", row.lad_comment), ("Parent", row.group),
                                            ("Look", lad.look), ("Keyword", lad.keyword), ("GroupName", group)], lang))
        for element, pins in (("PowerIn", lad.power_in), ("PowerOut", lad.power_out)):
            if pins:
                out.append("      <%s>%s</%s>" % (element, "".join('<FunPower Name=%s/>' % quoteattr(p) for p in pins),
                                                  element))
        for element, pin in (("OperandId", "id"), ("OperandIn", "in"), ("OperandOut", "out")):
            ops = [o for o in row.ops if o.pin == pin]
            if ops:
                out.append("      <%s>%s</%s>" % (element, "".join(op_xml(o, lang) for o in ops), element))
        out.append("    </Unit>")
    out.append("  </FunLad>")

    out.append("  <ConvertStl>")
    for row in instructions(lib):
        keys = key_chars(len(row.ops))
        for form in row.stl:
            names = form.names if form.kind == "sequence" else (form.name,)
            left = item(names[0], keys) + "".join(item(name, "") for name in names[1:])
            right = item(row.org, keys) + (item(form.join, "") if form.join else "")
            out.append("    <Unit><Left>%s</Left><Right>%s</Right></Unit>" % (left, right))
    out.append("  </ConvertStl>")

    out.append("  <ConvertLad>")
    for row in instructions(lib):
        if row.lad is None:
            continue
        # The LAD unit lists its operands pin list by pin list; the rule maps each pin to the
        # organisation unit's operand of the same row.
        order = [i for pin in ("id", "in", "out") for i, o in enumerate(row.ops) if o.pin == pin]
        left = "".join(chr(ord("0") + i) for i in order)
        out.append("    <Unit><Left>%s</Left><Right>%s</Right></Unit>" % (
            item(lad_name(row), left), item(row.org, key_chars(len(row.ops)))))
    out.append("  </ConvertLad>")
    out.append("</ManagerFun>")
    return "\n".join(out) + "\n"


def write_forms(lib):
    """For every ladder instruction: its LAD unit, its operand count, its role in power flow, the
    pin (in the order id, in, out) of each STL operand, and its statement-list forms, each the
    stack unit it folds ("-" for none) and the mnemonics of the lines it becomes."""
    out = ["# LAD unit\toperands\trole\tpin of each STL operand\tforms (stack unit|mnemonics)"]
    for row in instructions(lib):
        if row.lad is None:
            continue
        pins = [i for pin in ("id", "in", "out") for i, o in enumerate(row.ops) if o.pin == pin]
        forms = []
        for form in row.stl:
            names = form.names if form.kind == "sequence" else (form.name,)
            forms.append("%s|%s" % (form.join or "-", " ".join(names)))
        out.append("\t".join([lad_name(row), str(len(row.ops)), row.org_type,
                              ",".join(str(pins.index(k)) for k in range(len(row.ops)))] + forms))
    return "\n".join(out) + "\n"


def write_var(var, lang):
    out = ['<?xml version="1.0" encoding="UTF-8"?>']
    p8, p10, p16 = var.prefixes
    out.append("<ManagerVar %s>" % attrs([("FxMode", var.fx_mode), ("Prefix8", p8), ("Prefix10", p10),
                                           ("Prefix16", p16), ("PrefixAutoBase", var.auto_base)], lang))
    fields = ("Use", "Slot", "Width", "Bit", "Offset", "K", "Z")
    pv = []
    for name in fields:
        pos, length = var.pack_var[name]
        pv += [(name + "Pos", pos), (name + "Length", length)]
    out.append("  <PackVar %s/>" % attrs(pv, lang))
    pi = []
    for name in ("Type", "Size", "Index"):
        pos, length = var.pack_inst[name]
        pi += [(name + "Pos", pos), (name + "Length", length)]
    out.append("  <PackInst %s/>" % attrs(pi, lang))
    for r in var.regions:
        out.append("  <Region %s>" % attrs([
            ("Slot", r.slot), ("Name", r.name), ("Area", r.area), ("AreaBegin", r.begin), ("AreaEnd", r.end),
            ("Use", r.use), ("GroupEnable", r.group), ("OffsetBegin", r.offset_begin), ("OffsetBase", r.offset_base),
            ("OffsetLength", r.offset_length), ("BitOffsetBegin", 0), ("BitOffsetBase", r.bit_base),
            ("BitOffsetLength", 0), ("Comment", r.comment)], lang))
        for a in r.accesses:
            head = attrs([("Name", a.name), ("Width", a.width), ("Step", a.step), ("Offset", a.offset)], lang)
            if not a.markers:
                out.append("    <Access %s/>" % head)
                continue
            out.append("    <Access %s>" % head)
            for m in a.markers:
                out.append("      <Marker %s/>" % attrs([("Begin", m.begin), ("End", m.end), ("BitBegin", m.bit_begin),
                                                        ("BitEnd", m.bit_end), ("Value", m.value)], lang))
            out.append("    </Access>")
        out.append("  </Region>")
    out.append("</ManagerVar>")
    return "\n".join(out) + "\n"


def write_type(desc, lang):
    """The description carries the attributes of both programs' readers side by side."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>']
    out.append("<PlcType %s>" % attrs([("Name", desc["Name"]), ("Information", desc["Information"]),
                                        ("PlcName", desc["Name"]), ("PlcInfor", desc["Information"]),
                                        ("FxMode", desc["FxMode"]), ("BigEndian", desc["BigEndian"])], lang))
    out.append("  <Describe %s>" % attrs([("ImgFile", desc["Picture"]), ("ImageFile", desc["Picture"])], lang))
    for key, value in desc["Items"]:
        out.append("    <Item %s/>" % attrs([("Key", key), ("Value", value)], lang))
    out.append("  </Describe>")
    out.append("  <Module>")
    for value, comment in desc["Statuses"]:
        out.append("    <Status %s/>" % attrs([("Value", value), ("Comment", comment)], lang))
    for ident, name, comment in desc["Modules"]:
        out.append("    <Type %s/>" % attrs([("Id", "16#%02X" % ident), ("Name", name), ("Comment", comment)], lang))
    out.append("  </Module>")
    for element, errors in (("FatalErrors", desc["FatalErrors"]), ("NonFatalErrors", desc["NonFatalErrors"])):
        out.append("  <%s>" % element)
        for ident, comment in errors:
            out.append("    <Error %s/>" % attrs([("Id", "16#%04X" % ident), ("Comment", comment)], lang))
        out.append("  </%s>" % element)
    for element in ("SymbolVar", "DataBlock", "SystemBlock", "ProgramBlock", "StatusChart", "Communication"):
        out.append("  <%s %s/>" % (element, attrs(list(desc[element].items()), lang)))
    out.append("</PlcType>")
    return "\n".join(out) + "\n"


def write_bmp(width, height, draw):
    """A 24-bit bottom-up BMP; draw(x, y) gives the (r, g, b) of a pixel."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = draw(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def plc_picture(accent):
    """A PLC seen from the front: a grey body, two terminal strips, status lamps and an accent
    band in the type's colour."""
    width, height = 96, 64

    def draw(x, y):
        if x < 4 or x >= 92 or y < 6 or y >= 58:
            return (255, 255, 255)
        if x in (4, 91) or y in (6, 57):
            return (64, 64, 64)
        if 8 <= x < 88 and (9 <= y < 15 or 49 <= y < 55):  # terminal strips with screws
            return (40, 40, 40) if (x - 8) % 6 in (2, 3) and y in (11, 12, 51, 52) else (150, 150, 150)
        if 18 <= y < 30 and 10 <= x < 40:  # status lamps
            lamp = (x - 10) // 6
            if (x - 10) % 6 < 4 and 20 <= y < 24:
                return ((40, 200, 40), (40, 200, 40), (230, 160, 30), (220, 40, 40), (40, 200, 40))[lamp]
            return (205, 205, 205)
        if 33 <= y < 45 and 10 <= x < 86:
            return accent
        return (205, 205, 205)

    return write_bmp(width, height, draw)


def write_file(path, data):
    """Writes through a temporary file in the same folder, so a reader never sees half a file."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def load_table(path):
    spec = importlib.util.spec_from_file_location("plc_type_table", path)
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    spec.loader.exec_module(module)
    return module


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    table = load_table(argv[1])
    folder = argv[2]
    os.makedirs(folder, exist_ok=True)
    try:
        check_library(table.LIBRARY)
        check_regions(table.MEMORY)
    except TableError as error:
        sys.stderr.write("%s: %s\n" % (argv[1], error))
        return 1
    for lang, suffix in enumerate(LANGUAGES):
        write_file(os.path.join(folder, "PlcType_%s.xml" % suffix), write_type(table.DESCRIPTION, lang))
        write_file(os.path.join(folder, "ManagerFun_%s.xml" % suffix), write_fun(table.LIBRARY, lang))
        write_file(os.path.join(folder, "ManagerVar_%s.xml" % suffix), write_var(table.MEMORY, lang))
    write_file(os.path.join(folder, table.DESCRIPTION["Picture"]), plc_picture(table.PICTURE_ACCENT))
    if len(argv) == 4:
        os.makedirs(os.path.dirname(os.path.abspath(argv[3])), exist_ok=True)
        write_file(argv[3], write_forms(table.LIBRARY))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
