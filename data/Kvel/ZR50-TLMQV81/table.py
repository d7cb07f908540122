"""Source table of the PLC type ZR50-TLMQV81: a compact CPU with the standard mnemonics.

Instruction codes (the Slot of an STL unit) are counted up from the base of their section in
table order: add a new instruction at the end of its section so that existing codes stay.
"""

import itertools

from plctypegen import T, Op, Lad, Library, Region, Access, Marker, VarLibrary
from common import *  # noqa: F401,F403  (group names and row builders)

NAME = "ZR50-TLMQV81"


def section(base):
    counter = itertools.count(base)
    return lambda: next(counter)


# Operand keys of this type: constants (c), direct (v), pointer (p) and address-of (a).


def bit_op(name="bit", key="Tv:"):
    return Op(name, key, "Bit", "id")


def src(name, width, const):
    return Op(name, "%scvp:" % width, const, "in")


def dst(name, width, const):
    return Op(name, "%svp:" % width, const, "out")


WIDTHS = {  # width letter, source data type, LAD marker, name suffix of the mnemonic
    "B": ("B", "Byte", "+B"), "W": ("W", "Int", "+W"), "D": ("D", "Dint", "+D"), "R": ("D", "Real", "+D")}
TYPE_WORDS = {
    "B": T("bytes", "字节", "bytes"), "W": T("integers", "整数", "inteiros"),
    "D": T("double integers", "双整数", "inteiros duplos"), "R": T("real numbers", "实数", "números reais"),
    "I": T("integers", "整数", "inteiros"), "DW": T("double words", "双字", "palavras duplas"),
    "WW": T("words", "字", "palavras")}

rows = system_units({"AND": "ALD", "OR": "OLD", "LPS": "LPS", "LRD": "LRD", "LPP": "LPP"},
                    {"AND": 0x0010, "OR": 0x0011, "LPS": 0x0012, "LRD": 0x0013, "LPP": 0x0014})
ENO_FOLD = "AENO"
rows.append(eno_fold(ENO_FOLD, 0x0015))

# --- Bit logic -------------------------------------------------------------------------------
c = section(0x0020)
CONTACT = ("IN",), ("OUT",)
for org, forms, keyword, what, key in (
        ("LD", ("LD", "A", "O"), "NO", T("a normally open contact", "常开触点", "um contato normalmente aberto"),
         "Tv:"),
        ("LDN", ("LDN", "AN", "ON"), "NC", T("a normally closed contact", "常闭触点", "um contato normalmente fechado"),
         "Tv:"),
        ("LDI", ("LDI", "AI", "OI"), "NOI",
         T("an immediate normally open contact", "立即常开触点", "um contato imediato normalmente aberto"),
         "Tv:+:tvI:"),
        ("LDNI", ("LDNI", "ANI", "ONI"), "NCI",
         T("an immediate normally closed contact", "立即常闭触点", "um contato imediato normalmente fechado"),
         "Tv:+:tvI:")):
    rows.append(contact(org, [(m, c()) for m in forms], Lad("Cont", keyword, *CONTACT, markers="+T"), what,
                        G_BIT, [bit_op(key=key)]))
rows += [
    series_element("NOT", c(), Lad("Cont", "NOT", *CONTACT), T("Invert the power flow", "取反能流", "Inverter o fluxo"),
                   G_BIT),
    series_element("EU", c(), Lad("Cont", "P", *CONTACT),
                   T("Pass power for one scan on a rising edge", "上升沿接通一个扫描周期",
                     "Passar energia por um ciclo na borda de subida"), G_BIT),
    series_element("ED", c(), Lad("Cont", "N", *CONTACT),
                   T("Pass power for one scan on a falling edge", "下降沿接通一个扫描周期",
                     "Passar energia por um ciclo na borda de descida"), G_BIT),
    output("OUT", c(), Lad("Coil", "OUT", markers="+T"), T("Output coil", "输出线圈", "Bobina de saída"), G_BIT,
           [bit_op(key="Tv:-:tvI:tvSM:")], stl="="),
    output("OUTI", c(), Lad("Coil", "OUTI", markers="+T"),
           T("Immediate output coil", "立即输出线圈", "Bobina de saída imediata"), G_BIT,
           [bit_op(key="Tv:+:tvQ:")], stl="=I"),
]
COUNT = Op("N", "Bcvp:", "Byte", "in")
for org, keyword, comment, key in (
        ("S", "S", T("Set a range of bits", "置位一串位", "Ligar uma faixa de bits"), "Tv:-:tvI:"),
        ("R", "R", T("Reset a range of bits", "复位一串位", "Desligar uma faixa de bits"), "Tv:-:tvI:"),
        ("SI", "SI", T("Set a range of outputs immediately", "立即置位一串输出", "Ligar uma faixa de saídas imediatamente"),
         "Tv:+:tvQ:"),
        ("RI", "RI", T("Reset a range of outputs immediately", "立即复位一串输出",
                       "Desligar uma faixa de saídas imediatamente"), "Tv:+:tvQ:")):
    rows.append(output(org, c(), Lad("Coil", keyword, markers="+T"), comment, G_BIT, [bit_op(key=key), COUNT]))
rows.append(output("NOP", c(), Lad("Coil", "NOP"), T("No operation", "空操作", "Nenhuma operação"), G_BIT,
                   [Op("N", "Bc:", "Byte", "id")]))

# --- Compare ---------------------------------------------------------------------------------
c = section(0x0100)
RELATIONS = (("=", "==", T("equal to", "等于", "igual a")), ("<>", "<>", T("not equal to", "不等于", "diferente de")),
             (">=", ">=", T("greater than or equal to", "大于等于", "maior ou igual a")),
             ("<=", "<=", T("less than or equal to", "小于等于", "menor ou igual a")),
             (">", ">", T("greater than", "大于", "maior que")), ("<", "<", T("less than", "小于", "menor que")))
COMPARE_WHAT = T("a contact closed when two {t} compare {r}", "{t}比较{r}时闭合的触点",
                 "um contato fechado quando dois {t} comparam {r}")
for letter, lad_suffix in (("B", "B"), ("W", "I"), ("D", "D"), ("R", "R")):
    width, const, marker = WIDTHS[letter]
    for op, lad_op, relation in RELATIONS:
        forms = [("LD" + letter + op, c()), ("A" + letter + op, c()), ("O" + letter + op, c())]
        rows.append(contact("LD" + letter + op, forms,
                            Lad("Cont", lad_op + lad_suffix, *CONTACT, caption=lad_op, markers=marker),
                            COMPARE_WHAT.fmt(t=TYPE_WORDS[letter], r=relation), G_COMPARE,
                            [src("IN1", width, const), src("IN2", width, const)]))

# --- Timers and counters ---------------------------------------------------------------------
c = section(0x0200)
TIMER = Op("Txxx", "Wv:+:wvT:", "Word", "id", marker=1)
PRESET = Op("PT", "Wcvp:", "Int", "in")
for org, comment in (("TON", T("On-delay timer", "接通延时定时器", "Temporizador com retardo na ligação")),
                     ("TONR", T("Retentive on-delay timer", "保持型接通延时定时器",
                                "Temporizador retentivo com retardo na ligação")),
                     ("TOF", T("Off-delay timer", "断开延时定时器", "Temporizador com retardo no desligamento"))):
    rows.append(output(org, c(), Lad("Block", org, ("IN",)), comment, G_TIMER, [TIMER, PRESET]))
COUNTER = Op("Cxxx", "Wv:+:wvC:", "Word", "id", marker=2)
PV = Op("PV", "Wcvp:", "Int", "in")
for org, pins, comment in (("CTU", ("CU", "R"), T("Up counter", "加计数器", "Contador crescente")),
                           ("CTD", ("CD", "LD"), T("Down counter", "减计数器", "Contador decrescente")),
                           ("CTUD", ("CU", "CD", "R"), T("Up/down counter", "加减计数器",
                                                          "Contador crescente/decrescente"))):
    rows.append(output(org, c(), Lad("Block", org, pins), comment, G_COUNTER, [COUNTER, PV], node=len(pins)))

# --- Boxes with EN -----------------------------------------------------------------------------


def box(org, slot, keyword, comment, group, ops, caption=None, markers="", stl=None):
    return output(org, slot, Lad("Block", keyword, ("EN",), caption=caption, markers=markers), comment, group, ops,
                  stl=stl)


c = section(0x0300)
MOVE = T("Move a {t}", "传送{t}", "Transferir {t}")
ONE = {"B": T("byte", "字节", "byte"), "W": T("word", "字", "palavra"), "D": T("double word", "双字", "palavra dupla"),
       "R": T("real number", "实数", "número real")}
for letter, keyword in (("B", "MOV_B"), ("W", "MOV_W"), ("D", "MOV_DW"), ("R", "MOV_R")):
    width, const, marker = WIDTHS[letter]
    const = {"B": "Byte", "W": "Word", "D": "Dword", "R": "Real"}[letter]
    source = Op("IN", "Dcavp:", const, "in") if letter == "D" else src("IN", width, const)
    rows.append(box("MOV" + letter, c(), keyword, MOVE.fmt(t=ONE[letter]), G_MOVE, [source, dst("OUT", width, const)],
                    caption="MOV", markers=marker))
BLOCK = T("Move a block of {t}", "块传送{t}", "Transferir um bloco de {t}")
for letter, keyword, words in (("B", "BLKMOV_B", TYPE_WORDS["B"]), ("W", "BLKMOV_W", TYPE_WORDS["WW"]),
                               ("D", "BLKMOV_D", TYPE_WORDS["DW"])):
    const = {"B": "Byte", "W": "Word", "D": "Dword"}[letter]
    rows.append(box("BM" + letter, c(), keyword, BLOCK.fmt(t=words), G_MOVE,
                    [Op("IN", letter + "vp:", const, "in"), dst("OUT", letter, const), Op("N", "Bcvp:", "Byte", "in")],
                    caption="BLKMOV", markers=WIDTHS[letter][2]))
rows += [
    box("SWAP", c(), "SWAP", T("Swap the bytes of a word", "交换字的高低字节", "Trocar os bytes de uma palavra"),
        G_MOVE, [Op("IN", "Wvp:", "Word", "in")]),
    box("FILL", c(), "FILL_N", T("Fill memory with a word", "用字填充存储器", "Preencher a memória com uma palavra"),
        G_MOVE, [src("IN", "W", "Word"), dst("OUT", "W", "Word"), Op("N", "Bcvp:", "Byte", "in")], caption="FILL"),
]

c = section(0x0400)
ARITH = (("ADD", T("Add two {t}", "{t}加法", "Somar dois {t}")), ("SUB", T("Subtract two {t}", "{t}减法", "Subtrair dois {t}")),
         ("MUL", T("Multiply two {t}", "{t}乘法", "Multiplicar dois {t}")),
         ("DIV", T("Divide two {t}", "{t}除法", "Dividir dois {t}")))
for letter, suffix, group in (("W", "I", G_INT), ("D", "D", G_INT), ("R", "R", G_REAL)):
    width, const, marker = WIDTHS[letter]
    for name, comment in ARITH:
        keyword = name + "_" + {"I": "I", "D": "DI", "R": "R"}[suffix]
        rows.append(box(name + suffix, c(), keyword, comment.fmt(t=TYPE_WORDS[letter]), group,
                        [src("IN1", width, const), src("IN2", width, const), dst("OUT", width, const)],
                        caption=name, markers=marker))
rows += [
    box("MUL", c(), "MUL", T("Multiply two integers into a double integer", "整数相乘得双整数",
                             "Multiplicar dois inteiros em um inteiro duplo"), G_INT,
        [src("IN1", "W", "Int"), src("IN2", "W", "Int"), dst("OUT", "D", "Dint")]),
    box("DIV", c(), "DIV", T("Divide two integers into quotient and remainder", "整数相除得商和余数",
                             "Dividir dois inteiros em quociente e resto"), G_INT,
        [src("IN1", "W", "Int"), src("IN2", "W", "Int"), dst("OUT", "D", "Dint")]),
]
for letter, keyword, words in (("B", "B", ONE["B"]), ("W", "W", ONE["W"]), ("D", "DW", ONE["D"])):
    const = {"B": "Byte", "W": "Word", "D": "Dword"}[letter]
    for name, comment in (("INC", T("Increment a {t}", "{t}加一", "Incrementar um(a) {t}")),
                          ("DEC", T("Decrement a {t}", "{t}减一", "Decrementar um(a) {t}"))):
        rows.append(box(name + letter, c(), name + "_" + keyword, comment.fmt(t=words), G_INT,
                        [src("IN", letter, const), dst("OUT", letter, const)], caption=name,
                        markers=WIDTHS[letter][2]))
for name, comment in (("SQRT", T("Square root of a real number", "实数平方根", "Raiz quadrada de um número real")),
                      ("SIN", T("Sine of an angle in radians", "弧度角的正弦", "Seno de um ângulo em radianos")),
                      ("COS", T("Cosine of an angle in radians", "弧度角的余弦", "Cosseno de um ângulo em radianos")),
                      ("TAN", T("Tangent of an angle in radians", "弧度角的正切", "Tangente de um ângulo em radianos")),
                      ("LN", T("Natural logarithm", "自然对数", "Logaritmo natural")),
                      ("EXP", T("Natural exponential", "自然指数", "Exponencial natural"))):
    rows.append(box(name, c(), name, comment, G_REAL, [src("IN", "D", "Real"), dst("OUT", "D", "Real")]))

c = section(0x0500)
LOGIC = (("AND", "WAND", T("And two {t} bit by bit", "{t}按位与", "E bit a bit de dois {t}")),
         ("OR", "WOR", T("Or two {t} bit by bit", "{t}按位或", "OU bit a bit de dois {t}")),
         ("XOR", "WXOR", T("Exclusive-or two {t} bit by bit", "{t}按位异或", "OU exclusivo bit a bit de dois {t}")))
for letter, keyword, words in (("B", "B", TYPE_WORDS["B"]), ("W", "W", TYPE_WORDS["WW"]), ("D", "DW", TYPE_WORDS["DW"])):
    const = {"B": "Byte", "W": "Word", "D": "Dword"}[letter]
    for name, lad_name, comment in LOGIC:
        rows.append(box(name + letter, c(), lad_name + "_" + keyword, comment.fmt(t=words), G_LOGIC,
                        [src("IN1", letter, const), src("IN2", letter, const), dst("OUT", letter, const)],
                        caption=lad_name, markers=WIDTHS[letter][2]))
    rows.append(box("INV" + letter, c(), "INV_" + keyword,
                    T("Invert the bits of a {t}", "{t}取反", "Inverter os bits de um(a) {t}").fmt(t=ONE[letter]),
                    G_LOGIC, [src("IN", letter, const), dst("OUT", letter, const)], caption="INV",
                    markers=WIDTHS[letter][2]))

c = section(0x0600)
SHIFTS = (("SL", "SHL", T("Shift a {t} left", "{t}左移", "Deslocar um(a) {t} para a esquerda")),
          ("SR", "SHR", T("Shift a {t} right", "{t}右移", "Deslocar um(a) {t} para a direita")),
          ("RL", "ROL", T("Rotate a {t} left", "{t}循环左移", "Girar um(a) {t} para a esquerda")),
          ("RR", "ROR", T("Rotate a {t} right", "{t}循环右移", "Girar um(a) {t} para a direita")))
for letter, keyword in (("B", "B"), ("W", "W"), ("D", "DW")):
    const = {"B": "Byte", "W": "Word", "D": "Dword"}[letter]
    for name, lad_name, comment in SHIFTS:
        rows.append(box(name + letter, c(), lad_name + "_" + keyword, comment.fmt(t=ONE[letter]), G_SHIFT,
                        [src("IN", letter, const), Op("N", "Bcvp:", "Byte", "in"), dst("OUT", letter, const)],
                        caption=lad_name, markers=WIDTHS[letter][2]))
rows.append(box("SHRB", c(), "SHRB", T("Shift a bit into a shift register", "移位寄存器", "Registrador de deslocamento"),
                G_SHIFT, [Op("DATA", "Tv:", "Bit", "in"), Op("S_BIT", "Tv:", "Bit", "in"), Op("N", "Bcvp:", "Sint", "in")]))

c = section(0x0700)
CONVERSIONS = (
    ("BTI", "B_I", "B", "Byte", "W", "Int", T("Byte to integer", "字节转整数", "Byte para inteiro")),
    ("ITB", "I_B", "W", "Int", "B", "Byte", T("Integer to byte", "整数转字节", "Inteiro para byte")),
    ("ITD", "I_DI", "W", "Int", "D", "Dint", T("Integer to double integer", "整数转双整数", "Inteiro para inteiro duplo")),
    ("DTI", "DI_I", "D", "Dint", "W", "Int", T("Double integer to integer", "双整数转整数", "Inteiro duplo para inteiro")),
    ("DTR", "DI_R", "D", "Dint", "D", "Real", T("Double integer to real", "双整数转实数", "Inteiro duplo para real")),
    ("ROUND", "ROUND", "D", "Real", "D", "Dint", T("Round a real to a double integer", "实数四舍五入为双整数",
                                                  "Arredondar um real para inteiro duplo")),
    ("TRUNC", "TRUNC", "D", "Real", "D", "Dint", T("Truncate a real to a double integer", "实数截断为双整数",
                                                  "Truncar um real para inteiro duplo")),
    ("BCDI", "BCD_I", "W", "Word", "W", "Word", T("BCD to integer", "BCD码转整数", "BCD para inteiro")),
    ("IBCD", "I_BCD", "W", "Word", "W", "Word", T("Integer to BCD", "整数转BCD码", "Inteiro para BCD")),
    ("SEG", "SEG", "B", "Byte", "B", "Byte", T("Seven-segment pattern of a digit", "七段码", "Padrão de sete segmentos")),
    ("DECO", "DECO", "B", "Byte", "W", "Word", T("Decode a bit number into a word", "译码", "Decodificar")),
    ("ENCO", "ENCO", "W", "Word", "B", "Byte", T("Encode the lowest set bit of a word", "编码", "Codificar")),
)
for org, keyword, w_in, c_in, w_out, c_out, comment in CONVERSIONS:
    rows.append(box(org, c(), keyword, comment, G_CONVERT, [src("IN", w_in, c_in), dst("OUT", w_out, c_out)]))
for org, comment, w_in, c_in, third in (
        ("ATH", T("ASCII to hexadecimal", "ASCII码转十六进制", "ASCII para hexadecimal"), "B", "Byte", "LEN"),
        ("HTA", T("Hexadecimal to ASCII", "十六进制转ASCII码", "Hexadecimal para ASCII"), "B", "Byte", "LEN"),
        ("ITA", T("Integer to ASCII", "整数转ASCII码", "Inteiro para ASCII"), "W", "Int", "FMT"),
        ("DTA", T("Double integer to ASCII", "双整数转ASCII码", "Inteiro duplo para ASCII"), "D", "Dint", "FMT"),
        ("RTA", T("Real to ASCII", "实数转ASCII码", "Real para ASCII"), "D", "Real", "FMT")):
    source = Op("IN", "Bvp:", "Byte", "in") if w_in == "B" else src("IN", w_in, c_in)
    rows.append(box(org, c(), org, comment, G_CONVERT,
                    [source, dst("OUT", "B", "Byte"), Op(third, "Bcvp:", "Byte", "in")]))

# --- Program control and interrupts ----------------------------------------------------------
c = section(0x0800)
LABEL = Op("N", "Wc:", "Word", "id")
rows += [
    output("JMP", c(), Lad("Coil", "JMP"), T("Jump to a label", "跳转到标号", "Saltar para um rótulo"), G_CONTROL, [LABEL]),
    output("LBL", c(), Lad("Block", "LBL", ("EN",)), T("Jump label", "跳转标号", "Rótulo de salto"), G_CONTROL, [LABEL],
           rail=True),
    output("CRET", c(), Lad("Coil", "RET"), T("Return from a subroutine", "从子程序返回", "Retornar de uma sub-rotina"),
           G_CONTROL),
    output("END", c(), Lad("Coil", "END"), T("End the scan", "结束扫描", "Terminar o ciclo"), G_CONTROL),
    output("STOP", c(), Lad("Coil", "STOP"), T("Stop the PLC", "停止PLC", "Parar o CLP"), G_CONTROL),
    output("WDR", c(), Lad("Coil", "WDR"), T("Reset the watchdog", "复位看门狗", "Reiniciar o cão de guarda"), G_CONTROL),
    box("FOR", c(), "FOR", T("Start of a loop", "循环开始", "Início de um laço"), G_CONTROL,
        [dst("INDX", "W", "Int"), src("INIT", "W", "Int"), src("FINAL", "W", "Int")]),
    output("NEXT", c(), Lad("Coil", "NEXT"), T("End of a loop", "循环结束", "Fim de um laço"), G_CONTROL, rail=True),
]
c = section(0x0900)
EVENT = Op("EVNT", "Bc:", "Byte", "in")
rows += [
    output("ENI", c(), Lad("Coil", "ENI"), T("Enable interrupts", "允许中断", "Habilitar interrupções"), G_INTERRUPT),
    output("DISI", c(), Lad("Coil", "DISI"), T("Disable interrupts", "禁止中断", "Desabilitar interrupções"), G_INTERRUPT),
    output("CRETI", c(), Lad("Coil", "RETI"), T("Return from an interrupt routine", "从中断程序返回",
                                                "Retornar de uma rotina de interrupção"), G_INTERRUPT),
    box("ATCH", c(), "ATCH", T("Attach an interrupt routine to an event", "中断连接", "Associar uma rotina a um evento"),
        G_INTERRUPT, [Op("INT", "Bc:", "Byte", "in"), EVENT]),
    box("DTCH", c(), "DTCH", T("Detach the interrupt routine of an event", "中断分离", "Desassociar a rotina de um evento"),
        G_INTERRUPT, [EVENT]),
    box("CEVNT", c(), "CLR_EVNT", T("Clear the queued events of an interrupt", "清除中断事件",
                                    "Limpar os eventos pendentes de uma interrupção"), G_INTERRUPT, [EVENT]),
]
c = section(0x0A00)
rows += [
    box("TODR", c(), "READ_RTC", T("Read the real-time clock", "读实时时钟", "Ler o relógio"), G_CLOCK,
        [Op("T", "Bvp:", "Byte", "out")]),
    box("TODW", c(), "SET_RTC", T("Set the real-time clock", "设置实时时钟", "Acertar o relógio"), G_CLOCK,
        [Op("T", "Bvp:", "Byte", "in")]),
    box("HDEF", c(), "HDEF", T("Define the mode of a high-speed counter", "定义高速计数器模式",
                               "Definir o modo de um contador rápido"), G_HSC,
        [Op("HSC", "Bc:", "Byte", "in"), Op("MODE", "Bc:", "Byte", "in")]),
    box("HSC", c(), "HSC", T("Start a high-speed counter", "启动高速计数器", "Ativar um contador rápido"), G_HSC,
        [Op("N", "Wc:", "Word", "in")]),
    box("PLS", c(), "PLS", T("Start a pulse output", "启动脉冲输出", "Ativar uma saída de pulsos"), G_HSC,
        [Op("N", "Wc:", "Word", "in")]),
    box("ATT", c(), "AD_T_TBL", T("Add a word to a table", "填表", "Adicionar uma palavra a uma tabela"), G_TABLE,
        [src("DATA", "W", "Int"), Op("TBL", "Wvp:", "Word", "in")]),
    box("FIFO", c(), "FIFO", T("Take the oldest word of a table", "先进先出", "Retirar a palavra mais antiga da tabela"),
        G_TABLE, [Op("TBL", "Wvp:", "Word", "in"), dst("DATA", "W", "Int")]),
    box("LIFO", c(), "LIFO", T("Take the newest word of a table", "后进先出", "Retirar a palavra mais nova da tabela"),
        G_TABLE, [Op("TBL", "Wvp:", "Word", "in"), dst("DATA", "W", "Int")]),
    box("PID", c(), "PID", T("PID loop", "PID回路", "Malha PID"), G_TABLE,
        [Op("TBL", "Bvp:", "Byte", "in"), Op("LOOP", "Bc:", "Byte", "in")]),
]

c = section(0x0B00)
STATE = Op("S_bit", "Tv:+:tvS:", "Bit", "id")
rows += [
    output("LSCR", c(), Lad("Block", "SCR", ("EN",)), T("Start of a sequence control relay section", "顺序控制段开始",
                                                     "Início de uma seção de relé de controle sequencial"), G_SCR,
           [STATE], rail=True),
    output("SCRT", c(), Lad("Coil", "SCRT"), T("Pass to another sequence step", "顺序控制转移", "Passar para outra etapa"),
           G_SCR, [STATE]),
    output("CSCRE", c(), Lad("Coil", "CSCRE"), T("Conditional end of a sequence section", "条件顺序控制结束",
                                                 "Fim condicional de uma seção sequencial"), G_SCR),
    output("SCRE", c(), Lad("Coil", "SCRE"), T("End of a sequence section", "顺序控制段结束", "Fim de uma seção sequencial"),
           G_SCR, rail=True),
]
c = section(0x0C00)
TEXT_IN = Op("IN", "Bcvp:", "String", "in")
TEXT_OUT = Op("OUT", "Bvp:", "String", "out")
rows += [
    box("SLEN", c(), "STR_LEN", T("Length of a string", "字符串长度", "Comprimento de uma cadeia"), G_STRING,
        [TEXT_IN, dst("OUT", "B", "Byte")]),
    box("SCPY", c(), "STR_CPY", T("Copy a string", "复制字符串", "Copiar uma cadeia"), G_STRING, [TEXT_IN, TEXT_OUT]),
    box("SCAT", c(), "STR_CAT", T("Append a string", "连接字符串", "Concatenar uma cadeia"), G_STRING, [TEXT_IN, TEXT_OUT]),
    box("SSCPY", c(), "SSTR_CPY", T("Copy part of a string", "复制子字符串", "Copiar parte de uma cadeia"), G_STRING,
        [Op("IN", "Bvp:", "String", "in"), Op("INDX", "Bcvp:", "Byte", "in"), Op("N", "Bcvp:", "Byte", "in"), TEXT_OUT]),
    box("SFND", c(), "STR_FIND", T("Find a string in a string", "查找字符串", "Procurar uma cadeia em outra"), G_STRING,
        [Op("IN1", "Bvp:", "String", "in"), Op("IN2", "Bvp:", "String", "in"), Op("OUT", "Bvp:", "Byte", "out")]),
    box("CFND", c(), "CHR_FIND", T("Find a character of a set in a string", "查找字符", "Procurar um caractere em uma cadeia"),
        G_STRING, [Op("IN1", "Bvp:", "String", "in"), Op("IN2", "Bvp:", "String", "in"), Op("OUT", "Bvp:", "Byte", "out")]),
    box("STI", c(), "S_I", T("String to integer", "字符串转整数", "Cadeia para inteiro"), G_STRING,
        [Op("IN", "Bvp:", "String", "in"), Op("INDX", "Bcvp:", "Byte", "in"), dst("OUT", "W", "Int")]),
    box("ITS", c(), "I_S", T("Integer to string", "整数转字符串", "Inteiro para cadeia"), G_STRING,
        [src("IN", "W", "Int"), Op("FMT", "Bcvp:", "Byte", "in"), TEXT_OUT]),
]
c = section(0x0D00)
for op, lad_op, relation in (("=", "EQ", T("equal to", "等于", "igual a")), ("<>", "NE", T("not equal to", "不等于", "diferente de")),
                             ("<", "LT", T("less than", "小于", "menor que")), (">", "GT", T("greater than", "大于", "maior que"))):
    rows.append(box("FND" + op, c(), "TBL_FIND_" + lad_op,
                    T("Find a table entry {r} a pattern", "查找表中{r}模式的项", "Procurar na tabela uma entrada {r} um padrão")
                    .fmt(r=relation), G_TABLE,
                    [Op("TBL", "Wvp:", "Word", "in"), src("PTN", "W", "Int"), Op("INDX", "Wvp:", "Word", "out")],
                    caption="TBL_FIND"))
c = section(0x0E00)
PORT = Op("PORT", "Bc:", "Byte", "in")
for org, keyword, comment in (
        ("XMT", "XMT", T("Transmit a buffer in freeport mode", "自由口发送", "Transmitir um buffer em modo livre")),
        ("RCV", "RCV", T("Receive a message in freeport mode", "自由口接收", "Receber uma mensagem em modo livre")),
        ("NETR", "NETR", T("Read from a network station", "网络读", "Ler de uma estação da rede")),
        ("NETW", "NETW", T("Write to a network station", "网络写", "Escrever em uma estação da rede"))):
    rows.append(box(org, c(), keyword, comment, G_COMM, [Op("TBL", "Bvp:", "Byte", "in"), PORT]))
rows += [
    box("GPA", c(), "GET_ADDR", T("Read the station address of a port", "读取端口地址", "Ler o endereço de uma porta"), G_COMM,
        [Op("ADDR", "Bvp:", "Byte", "out"), PORT]),
    box("SPA", c(), "SET_ADDR", T("Set the station address of a port", "设置端口地址", "Ajustar o endereço de uma porta"),
        G_COMM, [Op("ADDR", "Bcvp:", "Byte", "in"), PORT]),
]

# Every box with EN also comes as a twin that passes power on at ENO ("box; AENO" in STL).
rows += eno_twins(rows, ENO_FOLD)

LIBRARY = Library(0, SBR_COMMENT, G_SUBROUTINE, rows=rows)

# --- Memory areas ----------------------------------------------------------------------------


def bytewise(*markers_by_width):
    """The bit, byte, word and double-word accesses of a byte-addressed region."""
    m = dict(markers_by_width)
    return [Access("", "Bit", "Byte", "Byte", m.get("bit", ())), Access("B", "Byte", "Byte", "Byte", m.get("B", ())),
            Access("W", "Word", "Byte", "Byte", m.get("W", ())), Access("D", "Dword", "Byte", "Byte", m.get("D", ()))]


SM_MARKERS = ("bit", [Marker(0, 1, 0, 1, T("Always on", "始终接通", "Sempre ligado")),
                      Marker(0, 1, 1, 2, T("On for the first scan", "首次扫描接通", "Ligado no primeiro ciclo")),
                      Marker(0, 1, 5, 6, T("1 s clock pulse", "1秒时钟脉冲", "Pulso de relógio de 1 s"))])
SMD_MARKERS = ("D", [Marker(40, 41, -1, -1, T("Operator panel password", "操作面板密码", "Senha do painel de operação"))])

MEMORY = VarLibrary(
    0, ("8#", "10#", "16#"), 10,
    {"Use": (0, 4), "Slot": (4, 4), "Width": (8, 4), "Bit": (12, 4), "Offset": (16, 16), "K": (-1, -1), "Z": (-1, -1)},
    {"Type": (0, 4), "Size": (8, 8), "Index": (16, 16)},
    [
        Region(0, "I", "Di", 0, 16, "AV", T("Digital inputs", "数字量输入", "Entradas digitais"), bytewise()),
        Region(1, "Q", "Do", 0, 16, "AV", T("Digital outputs", "数字量输出", "Saídas digitais"), bytewise()),
        Region(2, "M", "Ro", 10240, 10272, "AV", T("Flags", "位存储器", "Marcadores"), bytewise()),
        Region(3, "SM", "Ri", 0, 600, "AV", T("Special memory", "特殊存储器", "Memória especial"),
               bytewise(SM_MARKERS, SMD_MARKERS)),
        Region(4, "V", "Ro", 0, 10240, "AVP", T("Variable memory", "变量存储器", "Memória de variáveis"), bytewise()),
        Region(5, "L", "Local", 0, 64, "AVP", T("Local memory", "局部存储器", "Memória local"), bytewise()),
        Region(6, "T", "Ro", 10272, 10304, "V", T("Timer bits", "定时器位", "Bits de temporizadores"),
               [Access("", "Bit", "Bit", "Bit")]),
        Region(7, "T", "Ro", 10304, 10816, "V", T("Timer current values", "定时器当前值", "Valores dos temporizadores"),
               [Access("", "Word", "Word", "Word")]),
        Region(8, "C", "Ro", 10816, 10848, "V", T("Counter bits", "计数器位", "Bits de contadores"),
               [Access("", "Bit", "Bit", "Bit")]),
        Region(9, "C", "Ro", 10848, 11360, "V", T("Counter current values", "计数器当前值", "Valores dos contadores"),
               [Access("", "Word", "Word", "Word")]),
        Region(10, "AC", "Ro", 11360, 11376, "VP", T("Accumulators", "累加器", "Acumuladores"),
               [Access("", "Byte", "Dword", "Dword"), Access("", "Word", "Dword", "Dword"),
                Access("", "Dword", "Dword", "Dword")]),
        Region(11, "AI", "Ri", 1024, 1088, "V", T("Analog inputs", "模拟量输入", "Entradas analógicas"),
               [Access("W", "Word", "Word", "Byte")]),
        Region(12, "AQ", "Ro", 11376, 11440, "V", T("Analog outputs", "模拟量输出", "Saídas analógicas"),
               [Access("W", "Word", "Word", "Byte")]),
        Region(13, "HC", "Ro", 11440, 11464, "V", T("High-speed counters", "高速计数器", "Contadores rápidos"),
               [Access("", "Dword", "Dword", "Dword")]),
        Region(14, "S", "Ro", 11464, 11496, "V", T("Sequence relays", "顺序控制继电器", "Relés de sequência"), bytewise()),
        # The constant pool is the compiler's: operands in it are packed from constants and read
        # back as constants, so no text names it (an empty Use resolves nothing).
        Region(15, "CONST", "Const", 0, 4096, "", T("Program constants", "程序常数", "Constantes do programa"),
               bytewise()),
    ])

# --- Description -----------------------------------------------------------------------------
PICTURE_ACCENT = (30, 90, 170)
DESCRIPTION = {
    "Name": NAME,
    "Information": T("Compact CPU: 14 digital inputs, 10 digital outputs, 2 analog inputs, 1 analog output",
                     "紧凑型CPU：14路数字量输入，10路数字量输出，2路模拟量输入，1路模拟量输出",
                     "CPU compacta: 14 entradas digitais, 10 saídas digitais, 2 entradas analógicas, 1 saída analógica"),
    "FxMode": 0, "BigEndian": 0,
    "Picture": NAME + ".bmp",
    "Items": [
        (T("CPU", "CPU", "CPU"), NAME),
        (T("Program memory", "程序存储器", "Memória de programa"), T("32 KB", "32 KB", "32 KB")),
        (T("Data memory", "数据存储器", "Memória de dados"), T("10 KB", "10 KB", "10 KB")),
        (T("Digital inputs/outputs", "数字量输入/输出", "Entradas/saídas digitais"), "14/10"),
        (T("Analog inputs/outputs", "模拟量输入/输出", "Entradas/saídas analógicas"), "2/1"),
        (T("Communication", "通信", "Comunicação"),
         T("2 x RS485, Ethernet, CAN", "2 x RS485，以太网，CAN", "2 x RS485, Ethernet, CAN")),
        TRANSFERS_ITEM,
    ],
    "Statuses": STATUSES,
    "Modules": [
        (0x11, NAME, T("Compact CPU, 14 inputs, 10 outputs", "紧凑型CPU，14输入，10输出", "CPU compacta, 14 entradas, 10 saídas")),
        (0x21, "ZR-DI16", T("16 digital inputs", "16路数字量输入", "16 entradas digitais")),
        (0x22, "ZR-DO16", T("16 digital outputs", "16路数字量输出", "16 saídas digitais")),
        (0x23, "ZR-DIO8", T("8 digital inputs, 8 digital outputs", "8路数字量输入，8路数字量输出",
                            "8 entradas digitais, 8 saídas digitais")),
        (0x31, "ZR-AI4", T("4 analog inputs", "4路模拟量输入", "4 entradas analógicas")),
        (0x32, "ZR-AQ2", T("2 analog outputs", "2路模拟量输出", "2 saídas analógicas")),
    ],
    "FatalErrors": errors(FATAL_ERRORS, (0, 1, 2, 3, 4, 5, 6)),
    "NonFatalErrors": errors(NON_FATAL_ERRORS, (0, 0x80, 0x81, 0x82, 0x83, 0x84)),
    "SymbolVar": SYMBOL_VAR,
    "DataBlock": DATA_BLOCK,
    "SystemBlock": SYSTEM_BLOCK,
    "ProgramBlock": {"SizePageInt": 32, "SizePageInitInt": 2, "SizeItemInt": 1024, "SizeItemInitInt": 8,
                     "SizePageSbr": 64, "SizePageInitSbr": 1, "SizeItemSbr": 1024, "SizeItemInitSbr": 8,
                     "SizeBinaryConst": 4096, "SizeBinaryInstruction": 32768, "SizeBinaryLcd": 65536},
    "StatusChart": STATUS_CHART,
    "Communication": COMMUNICATION,
}
