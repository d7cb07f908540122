"""Texts and row builders shared by the source tables of the shipped PLC types."""

from plctypegen import T, Op, Lad, Stl, StlSequence, StlOnly, Instruction

# Group names of the instruction lists (the Parent of every unit).
G_BIT = T("Bit Logic", "位逻辑", "Lógica de bits")
G_STACK = T("Logic Stack", "逻辑堆栈", "Pilha lógica")
G_COMPARE = T("Compare", "比较", "Comparação")
G_TIMER = T("Timers", "定时器", "Temporizadores")
G_COUNTER = T("Counters", "计数器", "Contadores")
G_MOVE = T("Move", "传送", "Transferência")
G_INT = T("Integer Math", "整数运算", "Matemática inteira")
G_REAL = T("Floating-Point Math", "浮点运算", "Matemática de ponto flutuante")
G_LOGIC = T("Logical Operations", "逻辑运算", "Operações lógicas")
G_SHIFT = T("Shift and Rotate", "移位和循环", "Deslocamento e rotação")
G_CONVERT = T("Convert", "转换", "Conversão")
G_CONTROL = T("Program Control", "程序控制", "Controle de programa")
G_INTERRUPT = T("Interrupt", "中断", "Interrupção")
G_CLOCK = T("Clock", "时钟", "Relógio")
G_HSC = T("High-Speed I/O", "高速输入输出", "E/S rápidas")
G_TABLE = T("Table", "表格", "Tabela")
G_DATA = T("Data Operations", "数据处理", "Operações de dados")
G_HANDY = T("Convenience Instructions", "方便指令", "Instruções de conveniência")
G_EXTERNAL = T("External Devices", "外部设备", "Dispositivos externos")
G_SUBROUTINE = T("Subroutines", "子程序", "Sub-rotinas")
G_SCR = T("Sequence Control Relays", "顺序控制继电器", "Relés de controle sequencial")
G_STRING = T("String", "字符串", "Cadeia de caracteres")
G_COMM = T("Communication", "通信", "Comunicação")

SBR_COMMENT = T("Call a subroutine", "调用子程序", "Chamar uma sub-rotina")

# Forms of a contact in statement list.
LOAD = T("Load {x}", "装载{x}", "Carregar {x}")
AND_WITH = T("And with {x}", "串联{x}", "E com {x}")
OR_WITH = T("Or with {x}", "并联{x}", "OU com {x}")

SYSTEM_TEXTS = {
    "AND": T("And the two top results of the logic stack", "逻辑堆栈顶部两个结果相与",
             "E dos dois resultados do topo da pilha lógica"),
    "OR": T("Or the two top results of the logic stack", "逻辑堆栈顶部两个结果相或",
            "OU dos dois resultados do topo da pilha lógica"),
    "LPS": T("Push the logic stack", "逻辑入栈", "Empilhar a pilha lógica"),
    "LRD": T("Read the logic stack", "逻辑读栈", "Ler a pilha lógica"),
    "LPP": T("Pop the logic stack", "逻辑出栈", "Desempilhar a pilha lógica"),
}


def system_units(mnemonics, codes):
    """The five stack units, each with its statement-list mnemonic (mnemonics maps the system
    name to the mnemonic) and instruction code."""
    return [Instruction(name, G_STACK, SYSTEM_TEXTS[name], "Sys", 0, (),
                        [Stl(mnemonics[name], codes[name])]) for name in ("AND", "OR", "LPS", "LRD", "LPP")]


def contact(org, forms, lad, what, group, ops):
    """A contact with its load, series and parallel forms: forms is ((mnemonic, code) for load,
    and, or). The series and parallel forms fold the stack unit that follows the contact."""
    (ld, ld_slot), (an, an_slot), (o, o_slot) = forms
    return Instruction(org, group, LOAD.fmt(x=what), "Input", 1, ops,
                       [Stl(ld, ld_slot), Stl(an, an_slot, "AND", AND_WITH.fmt(x=what)),
                        Stl(o, o_slot, "OR", OR_WITH.fmt(x=what))], lad, capitalised(what))


def capitalised(text):
    return T(*(t[:1].upper() + t[1:] for t in text.texts))


def series_element(org, slot, lad, comment, group, ops=()):
    """A power-flow element that stands in series with what comes before it (NOT, edges)."""
    return Instruction(org, group, comment, "Input", 1, ops, [Stl(org, slot, "AND")], lad)


def output(org, slot, lad, comment, group, ops=(), stl=None, node=1, rail=False):
    """An element that ends power flow: a coil or a box; rail=True for one that hangs on the
    power rail itself."""
    kind = "GeneratrixOutput" if rail else ("Output" if node == 1 else "MultiOutput")
    return Instruction(org, group, comment, kind, node, ops, [Stl(stl or org, slot)], lad)


PASSES_ON = T("{c}; passes power on at ENO when it succeeds", "{c}；成功时经ENO输出能流",
              "{c}; passa energia adiante em ENO quando tem sucesso")


def eno_fold(name, slot):
    """The STL unit that ANDs a box's success (ENO) into the top of the logic stack."""
    return StlOnly(name, slot, G_STACK, T("AND the ENO of the box before into the top of the logic stack",
                                          "将前一个指令盒的ENO与逻辑堆栈顶部相与",
                                          "E do ENO da caixa anterior com o topo da pilha lógica"))


def eno_twins(rows, fold):
    """For every box that takes power at EN and ends its rung, a twin that passes power on at ENO:
    its own organisation and LAD unit (keyword and caption with "_ENO"), whose statement list is
    the box followed by the fold unit. A box on its own keeps its rung-ending form, so existing
    statement lists keep their meaning; rail boxes (labels, sequence starts) get no twin."""
    twins = []
    for row in rows:
        lad = getattr(row, "lad", None)
        if lad is None or lad.look != "Block" or lad.power_in != ("EN",) or row.org_type != "Output":
            continue
        own = [form for form in row.stl if form.join is None]
        assert len(own) == 1, row.org
        twins.append(Instruction(
            row.org + "_ENO", row.group, PASSES_ON.fmt(c=row.comment), "Input", 1, row.ops,
            [StlSequence((own[0].name, fold), "AND")],
            Lad("Block", lad.keyword + "_ENO", ("EN",), ("ENO",), caption=T("{c}_ENO", "{c}_ENO", "{c}_ENO").fmt(c=lad.caption),
                markers=lad.markers),
            PASSES_ON.fmt(c=row.lad_comment)))
    return twins


# --- Shared parts of the type descriptions ---------------------------------------------------

TRANSFERS_ITEM = (T("Transfers", "传输", "Transferências"),
                  T("Built-in protocol; the driver plug-in is a placeholder that fails every transfer",
                    "内置协议；驱动插件仅为占位，所有传输均失败",
                    "Protocolo embutido; o plug-in de driver é apenas um marcador e falha em toda transferência"))
STATUSES = [(0, T("Stop", "停止", "Parado")), (1, T("Run", "运行", "Executando"))]

# Error codes of the PLC information dialog; a type lists the ones its CPU reports.
FATAL_ERRORS = {
    0x0000: T("No fatal error", "无致命错误", "Nenhum erro fatal"),
    0x0001: T("Program checksum error", "程序校验和错误", "Erro de soma de verificação do programa"),
    0x0002: T("System block checksum error", "系统块校验和错误", "Erro de soma de verificação do bloco de sistema"),
    0x0003: T("Data block checksum error", "数据块校验和错误", "Erro de soma de verificação do bloco de dados"),
    0x0004: T("Watchdog timeout", "看门狗超时", "Tempo do cão de guarda esgotado"),
    0x0005: T("Memory error", "存储器错误", "Erro de memória"),
    0x0006: T("Unknown instruction in the program", "程序中有未知指令", "Instrução desconhecida no programa"),
    0x0007: T("Unmatched loop or master control", "循环或主控不匹配", "Laço ou controle mestre sem par"),
}
NON_FATAL_ERRORS = {
    0x0000: T("No error", "无错误", "Nenhum erro"),
    0x0080: T("Battery low", "电池电量低", "Bateria fraca"),
    0x0081: T("Clock not set", "时钟未设置", "Relógio não acertado"),
    0x0082: T("Expansion module missing", "扩展模块丢失", "Módulo de expansão ausente"),
    0x0083: T("Scan time exceeded", "扫描时间超限", "Tempo de ciclo excedido"),
    0x0084: T("Operation error", "运算错误", "Erro de operação"),
}


def errors(table, codes):
    return [(code, table[code]) for code in codes]


# Both programs read these elements: the programming tool the detailed sizes, the panel editor
# the four general ones of SymbolVar.
SYMBOL_VAR = {"SizeItemInt": 64, "SizeItemInitInt": 16, "SizeItemSbr": 64, "SizeItemInitSbr": 16,
              "SizePageUser": 16, "SizePageInitUser": 1, "SizeItemUser": 1024, "SizeItemInitUser": 32,
              "SizePage": 16, "SizePageInit": 1, "SizeItem": 1024, "SizeItemInit": 32}
DATA_BLOCK = {"SizePage": 8, "SizePageInit": 1, "SizeItem": 512, "SizeItemInit": 32}
# Cpupack's ten pages hold 150 bytes.
SYSTEM_BLOCK = {"FileName": "libcpupack.so", "SizePage": 10, "SizeBinary": 256}
STATUS_CHART = {"SizePage": 8, "SizePageInit": 1, "SizeItemRow": 128, "SizeItemColumn": 4}
# The built-in protocol with every pack code that either program sends: 0x1xx attach, name and
# information; 0x2xx data and system blocks; 0x3xx program lists and constants; 0x400-0x9FF the
# two parts of the program blocks; 0xAxx run state, variables, forcing, debugging and clock;
# 0xB20-0xB2F the panel image; 0x1050 the switch to ladder mode.
COMMUNICATION = {"FileName": "libnulldriver.so", "ExchSelf": 1, "ExchPackSize": 128,
                 "ExchSupport": "FF00|0100|FF00|0200|FF00|0300|FC00|0400|FE00|0800|FF00|0A00|FFF0|0B20|FFFF|1050"}
