#!/usr/bin/env python3
"""Writes the help pages of the ladder instructions of every shipped PLC type and the help
configuration that points each LAD unit to its place on them.

Usage: helpgen.py BASE_HELPCFG OUTPUT_FOLDER TABLE.py...

BASE_HELPCFG is the hand-written help configuration (the statement-list pages); its entries come
first in the written OUTPUT_FOLDER/helpcfg.xml, followed by one entry per LAD unit name. The pages
go to OUTPUT_FOLDER/help/<language>/instructions/ladder.htm, one section per LAD unit name. A name
that several types use (with their own meanings) has one section that describes it for each of
them, since the help configuration maps a name to one place whatever the type.
"""

import html
import os
import re
import sys

sys.dont_write_bytecode = True

from plctypegen import LANGUAGES, T, instructions, lad_name, load_table, pick, write_file

PAGE = "instructions/ladder.htm"

TITLE = T("Ladder instructions", "梯形图指令", "Instruções de ladder")
INTRO = T("Every ladder instruction of the PLC types that ship with Varn Soft. Type an instruction in "
          "the instruction line under the name the lists and the project tree show, or under its "
          "internal name, followed by its operands.",
          "随 Varn Soft 提供的各 PLC 类型的全部梯形图指令。在指令输入行中输入列表和项目树中显示的名称"
          "（或其内部名称），后跟其操作数。",
          "Todas as instruções de ladder dos tipos de CLP fornecidos com o Varn Soft. Digite uma instrução "
          "na linha de instrução com o nome que as listas e a árvore do projeto mostram, ou com seu nome "
          "interno, seguido de seus operandos.")
BACK = T("Back to the start page", "返回首页", "Voltar à página inicial")
CATEGORY = T("Category", "类别", "Categoria")
TYPED = T("Typed as", "输入格式", "Digitada como")
INTERNAL = T("internal name", "内部名称", "nome interno")
OPERANDS = T("Operands", "操作数", "Operandos")
NO_OPERANDS = T("none", "无", "nenhum")
STATEMENT_LIST = T("Statement list", "语句表", "Lista de instruções")
ROLES = {"id": T("operand", "操作数", "operando"), "in": T("input", "输入", "entrada"), "out": T("output", "输出", "saída")}
LOOK_SHOWN = {"Cont": "-|{k}|-", "Coil": "-({k})", "Block": "{k}"}


def anchor(name):
    """A fragment that survives every URL: letters, digits and "_"; any other character as "_"
    and its code in hex."""
    return re.sub(r"[^A-Za-z0-9_]", lambda m: "_%02X" % ord(m.group(0)), name)


def shown_names(row):
    """What the lists and the tree show for the row's LAD unit, as LadListText and LadTreeText."""
    lad = row.lad
    if lad.look in LOOK_SHOWN:
        return [lad.keyword] + ([LOOK_SHOWN[lad.look].format(k=lad.keyword)] if lad.look != "Block" else [])
    return [lad_name(row)]


def stl_names(row):
    names = []
    for form in row.stl:
        names.append(" ".join(form.names) if form.kind == "sequence" else form.name)
    return names


def read_base(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return [(html.unescape(n), html.unescape(p)) for n, p in
            re.findall(r'<Region\s+Name="([^"]*)"\s+File="([^"]*)"\s*/>', text)]


def esc(text):
    return html.escape(text, quote=True)


def section(name, entries, lang):
    """One LAD unit name: for each type that has it, its meaning, typed form and operands."""
    shown = dict.fromkeys(text for _type, row in entries for text in shown_names(row))
    out = ['<h3><a name="%s">%s</a></h3>' % (anchor(name), esc(" / ".join(shown)))]
    for type_name, row in entries:
        ops = row.ops
        typed = shown_names(row)[0] + ("  " + ", ".join(o.name for o in ops) if ops else "")
        out.append("<p><b>%s</b> &ndash; %s<br>" % (esc(type_name), esc(pick(row.lad_comment, lang))))
        out.append("%s: %s<br>" % (esc(pick(CATEGORY, lang)), esc(pick(row.group, lang))))
        out.append("%s: <tt>%s</tt> (%s: <tt>%s</tt>)<br>" % (
            esc(pick(TYPED, lang)), esc(typed), esc(pick(INTERNAL, lang)), esc(lad_name(row))))
        if ops:
            pins = ", ".join("%s (%s, %s)" % (esc(o.name), esc(pick(ROLES[o.pin], lang)), esc(o.const)) for o in ops)
        else:
            pins = esc(pick(NO_OPERANDS, lang))
        out.append("%s: %s<br>" % (esc(pick(OPERANDS, lang)), pins))
        out.append("%s: <tt>%s</tt></p>" % (esc(pick(STATEMENT_LIST, lang)), esc(", ".join(stl_names(row)))))
    return "\n".join(out)


def write_page(units, lang):
    out = ['<html><head><meta charset="utf-8"><title>%s</title></head>' % esc(pick(TITLE, lang)), "<body>",
           "<h1>%s</h1>" % esc(pick(TITLE, lang)), "<p>%s</p>" % esc(pick(INTRO, lang))]
    for name, entries in units.items():
        out.append(section(name, entries, lang))
    out.append('<p><a href="../index.htm">%s</a></p>' % esc(pick(BACK, lang)))
    out.append("</body></html>")
    return "\n".join(out) + "\n"


def write_config(base, units):
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Help pages of the instructions: the region is the instruction's name. -->", "<HelpManager>"]
    for name, page in base:
        out.append('  <Region Name="%s" File="%s"/>' % (esc(name), esc(page)))
    for name in units:
        out.append('  <Region Name="%s" File="%s#%s"/>' % (esc(name), PAGE, anchor(name)))
    out.append("</HelpManager>")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    base, folder, tables = argv[1], argv[2], argv[3:]
    units = {}  # LAD unit name -> [(type name, row)], in the order of the tables and their rows
    for path in tables:
        table = load_table(path)
        for row in instructions(table.LIBRARY):
            if row.lad is not None:
                units.setdefault(lad_name(row), []).append((table.NAME, row))
    for lang, suffix in enumerate(LANGUAGES):
        pages = os.path.join(folder, "help", suffix, "instructions")
        os.makedirs(pages, exist_ok=True)
        write_file(os.path.join(pages, "ladder.htm"), write_page(units, lang))
    write_file(os.path.join(folder, "helpcfg.xml"), write_config(read_base(base), units))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
