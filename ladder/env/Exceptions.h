// The exception classes raised by the environment, the libraries, the program model and the
// LAD/STL converter. Each carries one text in the user-interface language of the moment it
// was constructed; the detail form appends a detail (which begins with "\r\n  ") directly.
#pragma once

#include "env/ExceptionBase.h"

namespace Tovra { inline namespace VarnSoft {

// A broken internal assumption: a number or index outside its table, a missing entry.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionLogicError, ExceptionError, u"Logic Error", u"逻辑错误", u"Erro de lógica")
// A malformed access key, or a data type without a value range.
TOVRA_EXCEPTION_CLASS(ExceptionFormatError, ExceptionError, u"Format Error", u"格式错误", u"Erro de Formato")
// Every XML reader and the configuration writer.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseXmlError, ExceptionError, u"Parse XML Error", u"解析XML错误",
                             u"Erro de analisar XML")
// A plug-in library that cannot be loaded (detail form) or lacks an entry point.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseLibraryError, ExceptionError, u"Parse Library Error", u"解析库错误",
                             u"Erro de Analisar Biblioteca")

// An edit that would give a program block more networks than its PLC type allows (detail: the
// block, the limit and the count the edit would have made).
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionNetworkLimitError, ExceptionError, u"Too Many Networks", u"网络数量超出限制",
                             u"Redes em excesso")

// A network that cannot be converted between LAD and STL.
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError, ExceptionError, u"Analyze Error", u"分析错误", u"Erro de analisar")
// The network to be converted holds nothing; the conversion catches it and leaves it empty.
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeIgnoreError, ExceptionError, u"Analyze Ignore", u"分析忽略",
                      u"analisar Ignorar")

TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeIgnoreError_Lad_LadEmpty, ExceptionAnalyzeIgnoreError, u"LAD, LAD Empty",
                      u"LAD, LAD 为空", u"LAD, LAD está vazia")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeIgnoreError_Stl_StlEmpty, ExceptionAnalyzeIgnoreError, u"STL, STL Empty",
                      u"STL, STL 为空", u"STL, STL está vazia")

TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_LadElementError, ExceptionAnalyzeError, u"LAD, Element Error",
                      u"LAD, 元件错误", u"LAD, Erro de elemento")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_PowerFlowError, ExceptionAnalyzeError, u"LAD, Power Flow Error",
                      u"LAD, 能流错误", u"LAD, Erro de Fluxo Potência")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError, ExceptionAnalyzeError,
                      u"LAD, Generatrix Output Instruction Placement Error", u"LAD, 母线输出指令位置错误",
                      u"LAD, Erro de Saída bus posição de comando")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_NoInputElement, ExceptionAnalyzeError, u"LAD, No Input Element",
                      u"LAD, 不存在输入元件", u"LAD, Elemento de entrada não existe")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_NoOutputElement, ExceptionAnalyzeError, u"LAD, No Output Element",
                      u"LAD, 不存在输出元件", u"LAD, Elementos de saída não existe")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_UselessElement, ExceptionAnalyzeError, u"LAD, Useless Element",
                      u"LAD, 存在无用元件", u"LAD, Elemento inútil")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_SimplifyError, ExceptionAnalyzeError, u"LAD, Simplify Error",
                      u"LAD, 简化图错误", u"LAD, Simplifique erro")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix, ExceptionAnalyzeError,
                      u"LAD, Power Flow Not From Generatrix", u"LAD, 能流未从母线开始",
                      u"LAD, Fluxo de Potência Not From geratriz")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp, ExceptionAnalyzeError,
                      u"LAD, Unaccept LRD or LPP", u"LAD, 不能处理的LRD和LPP指令", u"LAD, LRD unaccept ou LPP")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_LinkMismatch, ExceptionAnalyzeError, u"LAD, Link Mismatch",
                      u"LAD, 连接错误", u"LAD, Fazer a ligação incompatibilidade")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Lad_ConvertElementError, ExceptionAnalyzeError,
                      u"LAD, Convert Element Error", u"LAD, 转换元件错误", u"LAD, Erro de converter elemento")

TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError, ExceptionAnalyzeError,
                      u"STL, Generatrix Output Instruction Placement Error", u"STL, 母线输出指令位置错误",
                      u"STL, Erro de Saída bus posição de comando")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_DataStackError, ExceptionAnalyzeError, u"STL, Data Stack Error",
                      u"STL, 数据栈出错", u"STL, Erro de dados Pilha")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_LogicStackError, ExceptionAnalyzeError, u"STL, Logic Stack Error",
                      u"STL, 逻辑栈出错", u"STL, Erro de lógica Pilha")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_ConvertElementError, ExceptionAnalyzeError,
                      u"STL, Convert Element Error", u"STL, 转换元件错误", u"STL, Erro de converter elemento")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_NoOutputElement, ExceptionAnalyzeError, u"STL, No Output Element",
                      u"STL, 不存在输出元件", u"STL, Elementos de saída não existe")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp, ExceptionAnalyzeError,
                      u"STL, Unaccept LRD or LPP", u"STL, 不能处理的LRD和LPP指令", u"STL, LRD unaccept ou LPP")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_LinkMismatch, ExceptionAnalyzeError, u"STL, Link Mismatch",
                      u"STL, 连接错误", u"STL, Fazer a ligação incompatibilidade")
TOVRA_EXCEPTION_CLASS(ExceptionAnalyzeError_Stl_StlElementError, ExceptionAnalyzeError, u"STL, Element Error",
                      u"STL, 元件错误", u"STL, Erro de elemento")

} }  // namespace Tovra::VarnSoft
