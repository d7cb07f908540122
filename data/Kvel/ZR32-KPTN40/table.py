"""Source table of the PLC type ZR32-KPTN40: a compact CPU in FX mode.

Its mnemonics are the FX mnemonic set, so that every instruction that the import of FX programs
can produce exists here with the operand count the import gives it. The instruction codes (the
Slot of an STL unit) are the codes of the FX program format: a basic instruction keeps the code
of its word, an applied instruction with function number n has 0x10 + 2n, plus 1 for its 32-bit
form and 0x1000 for its pulse form.
"""

from plctypegen import T, Op, Lad, Library, Region, Access, Marker, VarLibrary
from common import *  # noqa: F401,F403  (group names and row builders)

NAME = "ZR32-KPTN40"

# Operand keys. The FX operand word knows only direct and indexed operands (v, z); constants
# are K (decimal) and H (hexadecimal) numbers.
BITS_IN = "Tvz:+:tvzX:tvzY:tvzM:tvzS:tvT:tvC:tvSM:"
BITS_OUT = "Tvz:+:tvzY:tvzM:tvzS:tvSM:"
RESETTABLE = "Tvz:+:tvzY:tvzM:tvzS:tvT:tvC:wvzD:wvT:wvC:dvC:wvV:wvZ:"
TIMER_OR_COUNTER = "Tv:+:tvT:tvC:"
LABEL = "Tv:+:tvP:"
LABEL_OR_INTERRUPT = "Tv:+:tvP:tvI:"
NEST = "Tv:+:tvN:"

# Operand roles of the applied instructions: (key, data type, LAD pin) in the 16-bit form and in
# the 32-bit form.
ROLES = {
    "s": (("Wcvz:", "Int", "in"), ("Dcvz:", "Dint", "in")),       # word source
    "n": (("Wcvz:", "Int", "in"), ("Wcvz:", "Int", "in")),        # count or number, always 16-bit
    "d": (("Wvz:-:wvzX:", "Int", "out"), ("Dvz:-:dvzX:", "Dint", "out")),  # word destination
    "r": (("Wcvz:", "Int", "in"), ("Dcvz:", "Real", "in")),       # floating-point source
    "e": (("Wvz:-:wvzX:", "Int", "out"), ("Dvz:-:dvzX:", "Real", "out")),  # floating-point destination
    "x": (("Tvz:", "Bit", "in"), ("Tvz:", "Bit", "in")),          # bit source
    "y": ((BITS_OUT, "Bit", "out"), (BITS_OUT, "Bit", "out")),    # bit destination
    "a": ((RESETTABLE, "Word", "out"), (RESETTABLE, "Word", "out")),  # any device
    "p": ((LABEL, "Uint", "in"), (LABEL, "Uint", "in")),          # program label
}
PIN_NAMES = {"s": "S", "n": "n", "d": "D", "r": "S", "e": "D", "x": "S", "y": "D", "a": "D", "p": "P"}


def operands(roles, wide):
    letters = roles.split()
    result = []
    for i, role in enumerate(letters):
        key, const, pin = ROLES[role][1 if wide else 0]
        base = PIN_NAMES[role]
        same = [r for r in letters if PIN_NAMES[r] == base]
        name = base if len(same) == 1 else base + str(1 + sum(1 for r in letters[:i] if PIN_NAMES[r] == base))
        result.append(Op(name, key, const, pin))
    return result


def bit(key=BITS_IN, pin="id"):
    return Op("bit", key, "Bit", pin)


rows = system_units({"AND": "ANB", "OR": "ORB", "LPS": "MPS", "LRD": "MRD", "LPP": "MPP"},
                    {"AND": 0xFFF8, "OR": 0xFFF9, "LPS": 0xFFFA, "LRD": 0xFFFB, "LPP": 0xFFFC})

# --- Basic instructions ----------------------------------------------------------------------
CONTACT = ("IN",), ("OUT",)
for org, forms, what in (
        ("LD", (("LD", 0x2FFF), ("AND", 0x4FFF), ("OR", 0x6FFF)),
         T("a normally open contact", "常开触点", "um contato normalmente aberto")),
        ("LDI", (("LDI", 0x3FFF), ("ANI", 0x5FFF), ("ORI", 0x7FFF)),
         T("a normally closed contact", "常闭触点", "um contato normalmente fechado")),
        ("LDP", (("LDP", 0x01CA), ("ANDP", 0x01CC), ("ORP", 0x01CE)),
         T("a rising-edge contact", "上升沿触点", "um contato de borda de subida")),
        ("LDF", (("LDF", 0x01CB), ("ANDF", 0x01CD), ("ORF", 0x01CF)),
         T("a falling-edge contact", "下降沿触点", "um contato de borda de descida"))):
    rows.append(contact(org, forms, Lad("FxCont", org, *CONTACT, markers="+T"), what, G_BIT, [bit()]))
rows += [
    series_element("INV", 0xFFFD, Lad("FxCont", "INV", *CONTACT), T("Invert the result", "运算结果取反", "Inverter o resultado"),
                   G_BIT),
    output("OUT", 0xCFFF, Lad("FxCoil", "OUT", markers="+T"), T("Output coil", "输出线圈", "Bobina de saída"), G_BIT,
           [bit(BITS_OUT)]),
    output("OUT", 0x06FF, Lad("FxCoil", "OUT", caption="OUT", markers="+W"),
           T("Drive a timer or counter coil with its preset", "驱动定时器或计数器线圈及其设定值",
             "Acionar a bobina de um temporizador ou contador com seu valor ajustado"), G_TIMER,
           [Op("T/C", TIMER_OR_COUNTER, "Bit", "id"), Op("K", "Wcvz:", "Int", "in")]),
    output("SET", 0xDFFF, Lad("FxCoil", "SET", markers="+T"), T("Set a device", "置位元件", "Ligar um dispositivo"), G_BIT,
           [bit(BITS_OUT)]),
    output("RST", 0xEFFF, Lad("FxCoil", "RST", markers="+T"),
           T("Reset a device or clear a register", "复位元件或清零寄存器", "Desligar um dispositivo ou zerar um registrador"),
           G_BIT, [Op("D", RESETTABLE, "Word", "id")]),
    output("PLS", 0x0008, Lad("FxCoil", "PLS", markers="+T"),
           T("Pulse on the rising edge", "上升沿脉冲", "Pulso na borda de subida"), G_BIT, [bit(BITS_OUT)]),
    output("PLF", 0x0009, Lad("FxCoil", "PLF", markers="+T"),
           T("Pulse on the falling edge", "下降沿脉冲", "Pulso na borda de descida"), G_BIT, [bit(BITS_OUT)]),
    output("MC", 0x000A, Lad("FxBlock", "MC"), T("Start of a master control", "主控开始", "Início de controle mestre"),
           G_CONTROL, [Op("N", NEST, "Uint", "in"), Op("D", BITS_OUT, "Bit", "out")]),
    output("MCR", 0x000B, Lad("FxBlock", "MCR"), T("End of a master control", "主控复位", "Fim de controle mestre"),
           G_CONTROL, [Op("N", NEST, "Uint", "in")], rail=True),
    output("END", 0x000F, Lad("FxBlock", "END"), T("End of the program", "程序结束", "Fim do programa"), G_CONTROL,
           rail=True),
    output("LBL", 0xBFFF, Lad("FxBlock", "LBL"), T("Label of a jump, call or interrupt", "跳转、调用或中断的标号",
                                                   "Rótulo de salto, chamada ou interrupção"), G_CONTROL,
           [Op("P", LABEL_OR_INTERRUPT, "Uint", "in")], rail=True),
]

# --- Comparison contacts ---------------------------------------------------------------------
RELATIONS = (("=", 0x0, T("equal to", "等于", "igual a")), (">", 0x2, T("greater than", "大于", "maior que")),
             ("<", 0x4, T("less than", "小于", "menor que")), ("<>", 0x8, T("not equal to", "不等于", "diferente de")),
             ("<=", 0xA, T("less than or equal to", "小于等于", "menor ou igual a")),
             (">=", 0xC, T("greater than or equal to", "大于等于", "maior ou igual a")))
COMPARE_WHAT = T("a contact closed when two {t} compare {r}", "{t}比较{r}时闭合的触点",
                 "um contato fechado quando dois {t} comparam {r}")
for wide, d, words in ((False, "", T("words", "字", "palavras")), (True, "D", T("double words", "双字", "palavras duplas"))):
    for relation, offset, text in RELATIONS:
        code = offset + (1 if wide else 0)
        forms = (("LD" + d + relation, 0x01D0 + code), ("AND" + d + relation, 0x01E0 + code),
                 ("OR" + d + relation, 0x01F0 + code))
        rows.append(contact("LD" + d + relation, forms,
                            Lad("FxBlock", d + relation, *CONTACT, caption=relation, markers="+D" if wide else "+W"),
                            COMPARE_WHAT.fmt(t=words, r=text), G_COMPARE, operands("s s", wide)))

# --- Applied instructions --------------------------------------------------------------------
# name, function number, forms (4: 16-bit, 32-bit and both pulse forms; P: 16-bit and pulse;
# D: 16-bit and 32-bit; 1: 16-bit only), operand roles, group, what it does.
APPLIED = [
    ("CJ", 0, "P", "p", G_CONTROL, T("Conditional jump to a label", "条件跳转", "Salto condicional para um rótulo")),
    ("CALL", 1, "P", "p", G_CONTROL, T("Call a subprogram", "子程序调用", "Chamar um subprograma")),
    ("SRET", 2, "1", "", G_CONTROL, T("Return from a subprogram", "子程序返回", "Retornar de um subprograma")),
    ("IRET", 3, "1", "", G_INTERRUPT, T("Return from an interrupt", "中断返回", "Retornar de uma interrupção")),
    ("EI", 4, "1", "", G_INTERRUPT, T("Enable interrupts", "允许中断", "Habilitar interrupções")),
    ("DI", 5, "1", "", G_INTERRUPT, T("Disable interrupts", "禁止中断", "Desabilitar interrupções")),
    ("FEND", 6, "1", "", G_CONTROL, T("End of the main program", "主程序结束", "Fim do programa principal")),
    ("WDT", 7, "P", "", G_CONTROL, T("Refresh the watchdog timer", "看门狗定时器刷新", "Renovar o cão de guarda")),
    ("FOR", 8, "1", "s", G_CONTROL, T("Start of a loop", "循环开始", "Início de um laço")),
    ("NEXT", 9, "1", "", G_CONTROL, T("End of a loop", "循环结束", "Fim de um laço")),
    ("CMP", 10, "4", "s s y", G_COMPARE, T("Compare two values", "比较", "Comparar dois valores")),
    ("ZCP", 11, "4", "s s s y", G_COMPARE, T("Compare a value with a zone", "区间比较", "Comparar um valor com uma faixa")),
    ("MOV", 12, "4", "s d", G_MOVE, T("Move a value", "传送", "Transferir um valor")),
    ("SMOV", 13, "P", "s n n d n", G_MOVE, T("Shift-move BCD digits", "移位传送", "Transferir dígitos BCD com deslocamento")),
    ("CML", 14, "4", "s d", G_MOVE, T("Move the complement of a value", "取反传送", "Transferir o complemento")),
    ("BMOV", 15, "P", "s d n", G_MOVE, T("Move a block of values", "成批传送", "Transferir um bloco")),
    ("FMOV", 16, "4", "s d n", G_MOVE, T("Fill a block with one value", "多点传送", "Preencher um bloco com um valor")),
    ("XCH", 17, "4", "d d", G_MOVE, T("Exchange two values", "交换", "Trocar dois valores")),
    ("BCD", 18, "4", "s d", G_CONVERT, T("Binary to BCD", "BIN转BCD", "Binário para BCD")),
    ("BIN", 19, "4", "s d", G_CONVERT, T("BCD to binary", "BCD转BIN", "BCD para binário")),
    ("ADD", 20, "4", "s s d", G_INT, T("Add", "加法", "Somar")),
    ("SUB", 21, "4", "s s d", G_INT, T("Subtract", "减法", "Subtrair")),
    ("MUL", 22, "4", "s s d", G_INT, T("Multiply", "乘法", "Multiplicar")),
    ("DIV", 23, "4", "s s d", G_INT, T("Divide", "除法", "Dividir")),
    ("INC", 24, "4", "d", G_INT, T("Increment", "加一", "Incrementar")),
    ("DEC", 25, "4", "d", G_INT, T("Decrement", "减一", "Decrementar")),
    ("WAND", 26, "4", "s s d", G_LOGIC, T("And bit by bit", "逻辑与", "E bit a bit")),
    ("WOR", 27, "4", "s s d", G_LOGIC, T("Or bit by bit", "逻辑或", "OU bit a bit")),
    ("WXOR", 28, "4", "s s d", G_LOGIC, T("Exclusive-or bit by bit", "逻辑异或", "OU exclusivo bit a bit")),
    ("NEG", 29, "4", "d", G_INT, T("Negate", "求补码", "Negar")),
    ("ROR", 30, "4", "d n", G_SHIFT, T("Rotate right", "循环右移", "Girar para a direita")),
    ("ROL", 31, "4", "d n", G_SHIFT, T("Rotate left", "循环左移", "Girar para a esquerda")),
    ("RCR", 32, "4", "d n", G_SHIFT, T("Rotate right through the carry", "带进位循环右移",
                                        "Girar para a direita pelo transporte")),
    ("RCL", 33, "4", "d n", G_SHIFT, T("Rotate left through the carry", "带进位循环左移",
                                        "Girar para a esquerda pelo transporte")),
    ("SFTR", 34, "P", "x y n n", G_SHIFT, T("Shift bits right", "位右移", "Deslocar bits para a direita")),
    ("SFTL", 35, "P", "x y n n", G_SHIFT, T("Shift bits left", "位左移", "Deslocar bits para a esquerda")),
    ("WSFR", 36, "P", "s d n n", G_SHIFT, T("Shift words right", "字右移", "Deslocar palavras para a direita")),
    ("WSFL", 37, "P", "s d n n", G_SHIFT, T("Shift words left", "字左移", "Deslocar palavras para a esquerda")),
    ("SFWR", 38, "P", "s d n", G_SHIFT, T("Write into a shift register", "移位写入", "Escrever em um registrador FIFO")),
    ("SFRD", 39, "P", "s d n", G_SHIFT, T("Read from a shift register", "移位读出", "Ler de um registrador FIFO")),
    ("ZRST", 40, "P", "a a", G_DATA, T("Reset a range of devices", "区间复位", "Zerar uma faixa de dispositivos")),
    ("DECO", 41, "P", "s a n", G_DATA, T("Decode", "译码", "Decodificar")),
    ("ENCO", 42, "P", "a d n", G_DATA, T("Encode", "编码", "Codificar")),
    ("SUM", 43, "4", "s d", G_DATA, T("Count the bits that are on", "置1位数总和", "Contar os bits ligados")),
    ("BON", 44, "4", "s y n", G_DATA, T("Check one bit", "置1位判断", "Verificar um bit")),
    ("MEAN", 45, "4", "s d n", G_DATA, T("Mean of a block of values", "平均值", "Média de um bloco")),
    ("ANS", 46, "1", "s n y", G_DATA, T("Set an annunciator after a delay", "信号报警器置位",
                                         "Ligar um anunciador após um atraso")),
    ("ANR", 47, "P", "", G_DATA, T("Reset an annunciator", "信号报警器复位", "Desligar um anunciador")),
    ("SQR", 48, "4", "s d", G_DATA, T("Square root", "二进制开方", "Raiz quadrada")),
    ("FLT", 49, "4", "s d", G_CONVERT, T("Integer to floating point", "整数转浮点数", "Inteiro para ponto flutuante")),
    ("REF", 50, "P", "a n", G_HSC, T("Refresh inputs or outputs", "输入输出刷新", "Atualizar entradas ou saídas")),
    ("REFF", 51, "P", "n", G_HSC, T("Set the input filter time", "滤波时间调整", "Ajustar o filtro de entradas")),
    ("MTR", 52, "1", "x y y n", G_HSC, T("Read an input matrix", "矩阵输入", "Ler uma matriz de entradas")),
    ("HSCS", 53, "D", "s s y", G_HSC, T("High-speed counter compare and set", "高速计数器比较置位",
                                         "Comparar contador rápido e ligar")),
    ("HSCR", 54, "D", "s s y", G_HSC, T("High-speed counter compare and reset", "高速计数器比较复位",
                                         "Comparar contador rápido e desligar")),
    ("HSZ", 55, "D", "s s s y", G_HSC, T("High-speed counter zone compare", "高速计数器区间比较",
                                          "Comparar contador rápido com faixa")),
    ("SPD", 56, "1", "x s d", G_HSC, T("Measure a pulse frequency", "脉冲密度", "Medir uma frequência de pulsos")),
    ("PLSY", 57, "D", "s s y", G_HSC, T("Pulse output", "脉冲输出", "Saída de pulsos")),
    ("PWM", 58, "1", "s s y", G_HSC, T("Pulse-width modulation", "脉宽调制", "Modulação por largura de pulso")),
    ("PLSR", 59, "D", "s s s y", G_HSC, T("Pulse output with ramps", "带加减速的脉冲输出", "Saída de pulsos com rampas")),
    ("IST", 60, "1", "x y y", G_HANDY, T("Initial state of a step sequence", "状态初始化", "Estado inicial de uma sequência")),
    ("SER", 61, "4", "s s d n", G_HANDY, T("Search a block of values", "数据查找", "Procurar em um bloco")),
    ("ABSD", 62, "D", "s s y n", G_HANDY, T("Absolute drum sequencer", "凸轮控制（绝对方式）", "Sequenciador absoluto")),
    ("INCD", 63, "1", "s s s y n", G_HANDY, T("Incremental drum sequencer", "凸轮控制（增量方式）",
                                               "Sequenciador incremental")),
    ("TTMR", 64, "1", "d n", G_HANDY, T("Teaching timer", "示教定时器", "Temporizador de ensino")),
    ("STMR", 65, "1", "s n y", G_HANDY, T("Special timer", "特殊定时器", "Temporizador especial")),
    ("ALT", 66, "P", "y", G_HANDY, T("Alternate a bit", "交替输出", "Alternar um bit")),
    ("RAMP", 67, "1", "s s d n", G_HANDY, T("Ramp a value", "斜坡信号", "Rampa de valor")),
    ("ROTC", 68, "1", "s n n y", G_HANDY, T("Rotary table control", "旋转工作台控制", "Controle de mesa giratória")),
    ("SORT", 69, "1", "s n n d n", G_HANDY, T("Sort a table", "数据排序", "Ordenar uma tabela")),
    ("TKY", 70, "D", "x d y", G_EXTERNAL, T("Ten-key input", "十键输入", "Entrada de dez teclas")),
    ("HKY", 71, "D", "x y d y", G_EXTERNAL, T("Hexadecimal key input", "十六键输入", "Entrada de teclado hexadecimal")),
    ("DSW", 72, "1", "x y d n", G_EXTERNAL, T("Read digital switches", "数字开关", "Ler chaves digitais")),
    ("SEGD", 73, "P", "s d", G_EXTERNAL, T("Seven-segment decode", "七段译码", "Decodificar sete segmentos")),
    ("SEGL", 74, "1", "s y n", G_EXTERNAL, T("Seven-segment display with latch", "带锁存的七段显示",
                                              "Display de sete segmentos com trava")),
    ("ARWS", 75, "1", "x d y n", G_EXTERNAL, T("Arrow switch input", "方向开关", "Entrada por teclas de seta")),
    ("ASC", 76, "1", "s d", G_EXTERNAL, T("Store ASCII text", "ASCII码转换", "Armazenar texto ASCII")),
    ("PR", 77, "1", "s y", G_EXTERNAL, T("Print ASCII text", "ASCII码打印", "Imprimir texto ASCII")),
    ("FROM", 78, "4", "n n d n", G_EXTERNAL, T("Read from a special module", "特殊模块读出", "Ler de um módulo especial")),
    ("TO", 79, "4", "n n s n", G_EXTERNAL, T("Write to a special module", "特殊模块写入", "Escrever em um módulo especial")),
    ("RS", 80, "1", "s n d n", G_EXTERNAL, T("Serial communication", "串行数据传送", "Comunicação serial")),
    ("PRUN", 81, "4", "s d", G_EXTERNAL, T("Octal bit transfer", "八进制位传送", "Transferência octal de bits")),
    ("ASCI", 82, "P", "s d n", G_CONVERT, T("Hexadecimal to ASCII", "十六进制转ASCII码", "Hexadecimal para ASCII")),
    ("HEX", 83, "P", "s d n", G_CONVERT, T("ASCII to hexadecimal", "ASCII码转十六进制", "ASCII para hexadecimal")),
    ("CCD", 84, "P", "s d n", G_DATA, T("Check code of a block", "校验码", "Código de verificação de um bloco")),
    ("VRRD", 85, "P", "n d", G_EXTERNAL, T("Read a potentiometer", "电位器读出", "Ler um potenciômetro")),
    ("VRSC", 86, "P", "n d", G_EXTERNAL, T("Read a potentiometer scale", "电位器刻度", "Ler a escala de um potenciômetro")),
    ("PID", 88, "1", "s s s d", G_EXTERNAL, T("PID loop", "PID运算", "Malha PID")),
    ("OPT", 89, "4", "s s d", G_EXTERNAL, T("Optional module operation", "选件模块操作", "Operação de módulo opcional")),
    ("MNET", 90, "P", "s d", G_EXTERNAL, T("Network module transfer", "网络模块传送", "Transferência de módulo de rede")),
    ("ANRD", 91, "P", "s n d", G_EXTERNAL, T("Read an analog module", "模拟量模块读出", "Ler um módulo analógico")),
    ("ANWR", 92, "P", "s d n", G_EXTERNAL, T("Write an analog module", "模拟量模块写入", "Escrever em um módulo analógico")),
    ("RMST", 93, "1", "s d n", G_EXTERNAL, T("Start a remote module", "远程模块启动", "Iniciar um módulo remoto")),
    ("RMWR", 94, "4", "s d n", G_EXTERNAL, T("Write a remote module", "远程模块写入", "Escrever em um módulo remoto")),
    ("RMRD", 95, "4", "s d n", G_EXTERNAL, T("Read a remote module", "远程模块读出", "Ler um módulo remoto")),
    ("RMMN", 96, "P", "s", G_EXTERNAL, T("Monitor a remote module", "远程模块监视", "Monitorar um módulo remoto")),
    ("BLK", 97, "P", "s d n n", G_EXTERNAL, T("Block transfer with a module", "模块成批传送",
                                               "Transferência em bloco com um módulo")),
    ("MCDE", 98, "P", "s d n", G_EXTERNAL, T("Machine code transfer", "机器码传送", "Transferência de código de máquina")),
    ("ECMP", 110, "4", "r r y", G_REAL, T("Compare floating-point values", "浮点数比较", "Comparar pontos flutuantes")),
    ("EZCP", 111, "4", "r r r y", G_REAL, T("Floating-point zone compare", "浮点数区间比较",
                                            "Comparar ponto flutuante com faixa")),
    ("EBCD", 118, "4", "r e", G_REAL, T("Floating point to scientific notation", "浮点数转科学计数法",
                                         "Ponto flutuante para notação científica")),
    ("EBIN", 119, "4", "r e", G_REAL, T("Scientific notation to floating point", "科学计数法转浮点数",
                                         "Notação científica para ponto flutuante")),
    ("EADD", 120, "4", "r r e", G_REAL, T("Floating-point add", "浮点数加法", "Soma em ponto flutuante")),
    ("ESUB", 121, "4", "r r e", G_REAL, T("Floating-point subtract", "浮点数减法", "Subtração em ponto flutuante")),
    ("EMUL", 122, "4", "r r e", G_REAL, T("Floating-point multiply", "浮点数乘法", "Multiplicação em ponto flutuante")),
    ("EDIV", 123, "4", "r r e", G_REAL, T("Floating-point divide", "浮点数除法", "Divisão em ponto flutuante")),
    ("ESQR", 127, "4", "r e", G_REAL, T("Floating-point square root", "浮点数开方", "Raiz quadrada em ponto flutuante")),
    ("INT", 129, "4", "r d", G_REAL, T("Floating point to integer", "浮点数转整数", "Ponto flutuante para inteiro")),
    ("SIN", 130, "4", "r e", G_REAL, T("Sine", "正弦", "Seno")),
    ("COS", 131, "4", "r e", G_REAL, T("Cosine", "余弦", "Cosseno")),
    ("TAN", 132, "4", "r e", G_REAL, T("Tangent", "正切", "Tangente")),
    ("SWAP", 147, "4", "d", G_DATA, T("Swap the bytes of a word", "高低字节交换", "Trocar os bytes de uma palavra")),
    ("TCMP", 160, "P", "s s s s y", G_CLOCK, T("Compare a time of day", "时钟数据比较", "Comparar uma hora do dia")),
    ("TZCP", 161, "P", "s s s y", G_CLOCK, T("Compare a time of day with a zone", "时钟数据区间比较",
                                              "Comparar uma hora do dia com uma faixa")),
    ("TADD", 162, "P", "s s d", G_CLOCK, T("Add times of day", "时钟数据加法", "Somar horas do dia")),
    ("TSUB", 163, "P", "s s d", G_CLOCK, T("Subtract times of day", "时钟数据减法", "Subtrair horas do dia")),
    ("TRD", 166, "P", "d", G_CLOCK, T("Read the real-time clock", "读出时钟数据", "Ler o relógio")),
    ("TWR", 167, "P", "s", G_CLOCK, T("Set the real-time clock", "写入时钟数据", "Acertar o relógio")),
    ("GRY", 170, "4", "s d", G_CONVERT, T("Binary to Gray code", "格雷码转换", "Binário para código Gray")),
    ("GBIN", 171, "4", "s d", G_CONVERT, T("Gray code to binary", "格雷码逆转换", "Código Gray para binário")),
]
# Applied instructions that stand on the power rail: the program flow markers.
RAIL = {"SRET", "IRET", "EI", "DI", "FEND", "FOR", "NEXT"}
WIDE = T("{c} (32-bit)", "{c}（32位）", "{c} (32 bits)")
PULSE = T("{c}, once per rising edge", "{c}，上升沿执行一次", "{c}, uma vez por borda de subida")

for name, number, forms, roles, group, comment in APPLIED:
    code = 0x10 + 2 * number
    variants = [(name, code, False, False, comment)]
    wide_name = ("D" + name[1:]) if name in ("WAND", "WOR", "WXOR") else "D" + name
    if forms in ("4", "D"):
        variants.append((wide_name, code + 1, True, False, WIDE.fmt(c=comment)))
    if forms in ("4", "P"):
        variants.append((name + "P", code + 0x1000, False, True, PULSE.fmt(c=comment)))
    if forms == "4":
        variants.append((wide_name + "P", code + 0x1001, True, True, PULSE.fmt(c=WIDE.fmt(c=comment))))
    for mnemonic, slot, wide, pulse, text in variants:
        markers = ("+D" if wide else "+W") + ("+P" if pulse else "")
        rows.append(output(mnemonic, slot, Lad("FxBlock", mnemonic, caption=name, markers=markers), text, group,
                           operands(roles, wide), rail=name in RAIL))

LIBRARY = Library(1, SBR_COMMENT, G_SUBROUTINE,
                  {"Ld": "LD", "Ldi": "LDI", "Ldp": "LDP", "Ldf": "LDF", "Inv": "INV", "Coil": "OUT"}, rows)

# --- Memory areas ----------------------------------------------------------------------------


def bit_device(*markers):
    """Bits numbered from the region's start, also read as groups of 4 bits (K1 to K8)."""
    return [Access("", "Bit", "Bit", "Bit", markers), Access("", "Word", "Bit", "Bit"), Access("", "Dword", "Bit", "Bit")]


def word_device():
    return [Access("", "Word", "Word", "Word"), Access("", "Dword", "Word", "Word")]


def bytewise(*markers_d):
    return [Access("", "Bit", "Byte", "Byte"), Access("B", "Byte", "Byte", "Byte"), Access("W", "Word", "Byte", "Byte"),
            Access("D", "Dword", "Byte", "Byte", markers_d)]


ONLY_BITS = [Access("", "Bit", "Bit", "Bit")]

MEMORY = VarLibrary(
    1, ("", "K", "H"), 10,
    {"Use": (0, 2), "Slot": (7, 5), "Width": (2, 2), "Bit": (16, 3), "Offset": (19, 13), "K": (4, 3), "Z": (12, 4)},
    {"Type": (0, 3), "Size": (3, 3), "Index": (16, 16)},
    [
        Region(0, "X", "Di", 0, 32, "VZ", T("Inputs", "输入继电器", "Entradas"), bit_device(), group=1, offset_base=8,
               offset_length=3),
        Region(1, "Y", "Do", 0, 32, "VZ", T("Outputs", "输出继电器", "Saídas"), bit_device(), group=1, offset_base=8,
               offset_length=3),
        Region(2, "M", "Ro", 0, 1000, "VZ", T("Auxiliary relays", "辅助继电器", "Relés auxiliares"), bit_device(), group=1),
        Region(3, "M", "Ri", 0, 64, "V", T("Special auxiliary relays", "特殊辅助继电器", "Relés auxiliares especiais"),
               bit_device(Marker(8000, 8001, -1, -1, T("On while running", "运行时接通", "Ligado em execução")),
                          Marker(8002, 8003, -1, -1, T("Initial pulse", "初始脉冲", "Pulso inicial")),
                          Marker(8013, 8014, -1, -1, T("1 s clock pulse", "1秒时钟脉冲", "Pulso de relógio de 1 s"))),
               group=1, offset_begin=8000),
        Region(4, "S", "Ro", 1000, 1128, "VZ", T("State relays", "状态继电器", "Relés de estado"), bit_device(), group=1),
        Region(5, "T", "Ro", 1128, 1160, "V", T("Timer contacts", "定时器触点", "Contatos de temporizadores"), ONLY_BITS),
        Region(6, "T", "Ro", 1160, 1672, "VZ", T("Timer current values", "定时器当前值", "Valores dos temporizadores"),
               [Access("", "Word", "Word", "Word")]),
        Region(7, "C", "Ro", 1672, 1704, "V", T("Counter contacts", "计数器触点", "Contatos de contadores"), ONLY_BITS),
        Region(8, "C", "Ro", 1704, 2104, "VZ", T("16-bit counter values", "16位计数器当前值", "Valores de contadores de 16 bits"),
               [Access("", "Word", "Word", "Word")]),
        Region(9, "C", "Ro", 2104, 2328, "VZ", T("32-bit counter values", "32位计数器当前值", "Valores de contadores de 32 bits"),
               [Access("", "Dword", "Dword", "Dword")], offset_begin=200),
        Region(10, "D", "Ro", 8192, 16384, "VZ", T("Data registers", "数据寄存器", "Registradores de dados"), word_device()),
        Region(11, "D", "Ro", 16384, 24192, "VZ", T("Data registers", "数据寄存器", "Registradores de dados"),
               word_device(), offset_begin=4096),
        Region(12, "D", "Ri", 64, 576, "V", T("Special data registers", "特殊数据寄存器", "Registradores de dados especiais"),
               word_device(), offset_begin=8000),
        Region(13, "V", "Ro", 2328, 2344, "V", T("Index registers V", "变址寄存器V", "Registradores de índice V"),
               [Access("", "Word", "Word", "Word")]),
        Region(14, "Z", "Ro", 2344, 2360, "V", T("Index registers Z", "变址寄存器Z", "Registradores de índice Z"),
               [Access("", "Word", "Word", "Word")]),
        Region(15, "P", "Ri", 576, 1088, "V", T("Jump and call labels", "跳转和调用标号", "Rótulos de salto e chamada"),
               ONLY_BITS),
        Region(16, "I", "Ri", 1088, 1216, "V", T("Interrupt labels", "中断标号", "Rótulos de interrupção"), ONLY_BITS),
        # Four bytes, although master control nests eight deep: the monitor reads every region in
        # aligned double words, and a one-byte region would refuse that read.
        Region(17, "N", "Ri", 1216, 1220, "V", T("Master control nesting levels", "主控嵌套级", "Níveis de controle mestre"),
               ONLY_BITS),
        Region(18, "SM", "Ri", 1280, 1880, "V", T("Special memory", "特殊存储器", "Memória especial"),
               bytewise(Marker(40, 41, -1, -1, T("Operator panel password", "操作面板密码", "Senha do painel de operação")))),
        Region(19, "L", "Local", 0, 64, "V", T("Local memory", "局部存储器", "Memória local"),
               [Access("", "Bit", "Bit", "Bit"), Access("", "Word", "Word", "Word"), Access("", "Dword", "Word", "Word")]),
        # The constant pool is the compiler's: no operand text names it (see the standard type).
        Region(20, "CONST", "Const", 0, 4096, "", T("Program constants", "程序常数", "Constantes do programa"),
               bytewise()),
    ])

# --- Description -----------------------------------------------------------------------------
PICTURE_ACCENT = (200, 110, 20)
DESCRIPTION = {
    "Name": NAME,
    "Information": T("Compact CPU in FX mode: 24 inputs, 16 outputs", "FX模式紧凑型CPU：24路输入，16路输出",
                     "CPU compacta em modo FX: 24 entradas, 16 saídas"),
    "FxMode": 1, "BigEndian": 0,
    "Picture": NAME + ".bmp",
    "Items": [
        (T("CPU", "CPU", "CPU"), NAME),
        (T("Mnemonics", "助记符", "Mnemônicos"), T("FX mode", "FX模式", "Modo FX")),
        (T("Program memory", "程序存储器", "Memória de programa"), T("32 KB", "32 KB", "32 KB")),
        (T("Inputs/outputs", "输入/输出", "Entradas/saídas"), "24/16"),
        (T("Communication", "通信", "Comunicação"), T("RS485, CAN", "RS485，CAN", "RS485, CAN")),
        TRANSFERS_ITEM,
    ],
    "Statuses": STATUSES,
    "Modules": [
        (0x41, NAME, T("Compact CPU, 24 inputs, 16 outputs", "紧凑型CPU，24输入，16输出", "CPU compacta, 24 entradas, 16 saídas")),
        (0x42, "ZR-X16", T("16 inputs", "16路输入", "16 entradas")),
        (0x43, "ZR-Y16", T("16 outputs", "16路输出", "16 saídas")),
        (0x44, "ZR-AD4", T("4 analog inputs", "4路模拟量输入", "4 entradas analógicas")),
    ],
    "FatalErrors": errors(FATAL_ERRORS, (0, 1, 2, 4, 6, 7)),
    "NonFatalErrors": errors(NON_FATAL_ERRORS, (0, 0x80, 0x81, 0x83, 0x84)),
    "SymbolVar": SYMBOL_VAR,
    "DataBlock": DATA_BLOCK,
    "SystemBlock": SYSTEM_BLOCK,
    "ProgramBlock": {"SizePageInt": 32, "SizePageInitInt": 1, "SizeItemInt": 1024, "SizeItemInitInt": 8,
                     "SizePageSbr": 64, "SizePageInitSbr": 1, "SizeItemSbr": 1024, "SizeItemInitSbr": 8,
                     "SizeBinaryConst": 4096, "SizeBinaryInstruction": 32768, "SizeBinaryLcd": 32768},
    "StatusChart": STATUS_CHART,
    "Communication": COMMUNICATION,
}
