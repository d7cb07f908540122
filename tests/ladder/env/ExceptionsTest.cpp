#include "env/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "env/LanguageMessage.h"

using namespace Tovra;

namespace {

struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguage(LangEnglish); }
};

// What a catcher sees of one class: its text and the area classes that catch it.
struct Caught {
  std::u16string text;
  bool asAnalyze = false;
  bool asIgnore = false;
};

template <class T>
Caught ThrowAndCatch() {
  Caught c;
  try {
    throw T();
  } catch (const ExceptionAnalyzeError& e) {
    c.text = e.Message();
    c.asAnalyze = true;
  } catch (const ExceptionAnalyzeIgnoreError& e) {
    c.text = e.Message();
    c.asIgnore = true;
  } catch (const ExceptionError& e) {
    c.text = e.Message();
  }
  return c;
}

enum Area { Plain, Analyze, Ignore };

struct ClassCase {
  const char* name;
  std::function<Caught()> raise;
  Area area;
  const char16_t* en;
  const char16_t* zh;
  const char16_t* pt;
};

#define CASE(T, area, en, zh, pt) ClassCase{#T, ThrowAndCatch<T>, area, en, zh, pt}

const ClassCase kClasses[] = {
    CASE(ExceptionLogicError, Plain, u"Logic Error", u"逻辑错误", u"Erro de lógica"),
    CASE(ExceptionFormatError, Plain, u"Format Error", u"格式错误", u"Erro de Formato"),
    CASE(ExceptionParseXmlError, Plain, u"Parse XML Error", u"解析XML错误", u"Erro de analisar XML"),
    CASE(ExceptionParseLibraryError, Plain, u"Parse Library Error", u"解析库错误", u"Erro de Analisar Biblioteca"),
    CASE(ExceptionAnalyzeError, Analyze, u"Analyze Error", u"分析错误", u"Erro de analisar"),
    CASE(ExceptionAnalyzeIgnoreError, Ignore, u"Analyze Ignore", u"分析忽略", u"analisar Ignorar"),
    CASE(ExceptionAnalyzeIgnoreError_Lad_LadEmpty, Ignore, u"LAD, LAD Empty", u"LAD, LAD 为空",
         u"LAD, LAD está vazia"),
    CASE(ExceptionAnalyzeIgnoreError_Stl_StlEmpty, Ignore, u"STL, STL Empty", u"STL, STL 为空",
         u"STL, STL está vazia"),
    CASE(ExceptionAnalyzeError_Lad_LadElementError, Analyze, u"LAD, Element Error", u"LAD, 元件错误",
         u"LAD, Erro de elemento"),
    CASE(ExceptionAnalyzeError_Lad_PowerFlowError, Analyze, u"LAD, Power Flow Error", u"LAD, 能流错误",
         u"LAD, Erro de Fluxo Potência"),
    CASE(ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError, Analyze,
         u"LAD, Generatrix Output Instruction Placement Error", u"LAD, 母线输出指令位置错误",
         u"LAD, Erro de Saída bus posição de comando"),
    CASE(ExceptionAnalyzeError_Lad_NoInputElement, Analyze, u"LAD, No Input Element", u"LAD, 不存在输入元件",
         u"LAD, Elemento de entrada não existe"),
    CASE(ExceptionAnalyzeError_Lad_NoOutputElement, Analyze, u"LAD, No Output Element", u"LAD, 不存在输出元件",
         u"LAD, Elementos de saída não existe"),
    CASE(ExceptionAnalyzeError_Lad_UselessElement, Analyze, u"LAD, Useless Element", u"LAD, 存在无用元件",
         u"LAD, Elemento inútil"),
    CASE(ExceptionAnalyzeError_Lad_SimplifyError, Analyze, u"LAD, Simplify Error", u"LAD, 简化图错误",
         u"LAD, Simplifique erro"),
    CASE(ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix, Analyze, u"LAD, Power Flow Not From Generatrix",
         u"LAD, 能流未从母线开始", u"LAD, Fluxo de Potência Not From geratriz"),
    CASE(ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp, Analyze, u"LAD, Unaccept LRD or LPP",
         u"LAD, 不能处理的LRD和LPP指令", u"LAD, LRD unaccept ou LPP"),
    CASE(ExceptionAnalyzeError_Lad_LinkMismatch, Analyze, u"LAD, Link Mismatch", u"LAD, 连接错误",
         u"LAD, Fazer a ligação incompatibilidade"),
    CASE(ExceptionAnalyzeError_Lad_ConvertElementError, Analyze, u"LAD, Convert Element Error",
         u"LAD, 转换元件错误", u"LAD, Erro de converter elemento"),
    CASE(ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError, Analyze,
         u"STL, Generatrix Output Instruction Placement Error", u"STL, 母线输出指令位置错误",
         u"STL, Erro de Saída bus posição de comando"),
    CASE(ExceptionAnalyzeError_Stl_DataStackError, Analyze, u"STL, Data Stack Error", u"STL, 数据栈出错",
         u"STL, Erro de dados Pilha"),
    CASE(ExceptionAnalyzeError_Stl_LogicStackError, Analyze, u"STL, Logic Stack Error", u"STL, 逻辑栈出错",
         u"STL, Erro de lógica Pilha"),
    CASE(ExceptionAnalyzeError_Stl_ConvertElementError, Analyze, u"STL, Convert Element Error",
         u"STL, 转换元件错误", u"STL, Erro de converter elemento"),
    CASE(ExceptionAnalyzeError_Stl_NoOutputElement, Analyze, u"STL, No Output Element", u"STL, 不存在输出元件",
         u"STL, Elementos de saída não existe"),
    CASE(ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp, Analyze, u"STL, Unaccept LRD or LPP",
         u"STL, 不能处理的LRD和LPP指令", u"STL, LRD unaccept ou LPP"),
    CASE(ExceptionAnalyzeError_Stl_LinkMismatch, Analyze, u"STL, Link Mismatch", u"STL, 连接错误",
         u"STL, Fazer a ligação incompatibilidade"),
    CASE(ExceptionAnalyzeError_Stl_StlElementError, Analyze, u"STL, Element Error", u"STL, 元件错误",
         u"STL, Erro de elemento"),
};
#undef CASE

}  // namespace

TEST(Exceptions, EveryClassHasItsTextsAndArea) {
  LanguageGuard guard;
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const char16_t* texts[] = {c.en, c.zh, c.pt};
    for (int lang = LangEnglish; lang <= LangPortuguese; ++lang) {
      SetUiLanguage(lang);
      Caught caught = c.raise();
      EXPECT_EQ(caught.text, texts[lang - 1]) << "language " << lang;
      EXPECT_EQ(caught.asAnalyze, c.area == Analyze);
      EXPECT_EQ(caught.asIgnore, c.area == Ignore);
    }
  }
}

TEST(Exceptions, DetailFormOfTheThreeDetailClasses) {
  LanguageGuard guard;
  const std::u16string detail = u"\r\n  Open file error : \"x.xml\"";
  EXPECT_EQ(ExceptionLogicError(detail).Message(), u"Logic Error" + detail);
  EXPECT_EQ(ExceptionParseLibraryError(detail).Message(), u"Parse Library Error" + detail);
  EXPECT_EQ(ExceptionLogicError(u"").Message(), ExceptionLogicError().Message());
  SetUiLanguage(LangChinese);
  EXPECT_EQ(ExceptionParseXmlError(detail).Message(), u"解析XML错误" + detail);
  ExceptionError copy = ExceptionParseXmlError(detail);
  EXPECT_EQ(copy.Message(), u"解析XML错误" + detail);
}

namespace {

struct MessageCase {
  const char* name;
  const char16_t* (*getter)();
  const char16_t* en;
  const char16_t* zh;
  const char16_t* pt;
};

#define MSG(G, en, zh, pt) MessageCase{#G, G, en, zh, pt}

const MessageCase kMessages[] = {
    MSG(GetTextClearPlc, u"Clear PLC", u"清除PLC", u"Limpar PLC"),
    MSG(GetTextDetachPlc, u"Detach PLC", u"离线PLC", u"Separar PLC"),
    MSG(GetTextReadDataPage, u"Read Data Page", u"读数据页", u"Leia página de dados"),
    MSG(GetTextWriteDataPage, u"Write Data Page", u"写数据页", u"Escrever páginas de dados"),
    MSG(GetTextReadSystemPage, u"Read System Page", u"读系统页", u"Sistema de leitura da página"),
    MSG(GetTextWriteSystemPage, u"Write System Page", u"写系统页", u"Escrever Página sistema"),
    MSG(GetTextReadProgramArgument, u"Read Program Argument", u"读程序参数", u"Leia Argumento Programa"),
    MSG(GetTextWriteProgramArgument, u"Write Program Argument", u"写程序参数", u"Escrever Argumento Programa"),
    MSG(GetTextReadProgramInstruction, u"Read Program Instruction", u"读程序指令", u"Leia Instrução Programa"),
    MSG(GetTextWriteProgramInstruction, u"Write Program Instruction", u"写程序指令",
        u"Escrever instrução de programa"),
    MSG(GetTextWriteStatus, u"Write Status", u"写状态", u"Escrever Estado"),
    MSG(GetTextUnsupportedInstruction, u" [Unsupport Dictation]", u" [不支持的指令]", u" [Instruções não suportadas]"),
    MSG(GetTextSaveChanges, u"Do you want to save the changes to your project?", u"您要将改动存入项目吗?",
        u"Você quer salvar as alterações para o seu projeto?"),
    MSG(GetTextInputSymbol, u"Please input the symbol:", u"请输入新的符号:", u"Por favor coloque o símbolo:"),
    MSG(GetTextInputAddress, u"Please input the address:", u"请输入新的地址:", u"Por favor coloque o endereço:"),
    MSG(GetTextInputComment, u"Please input the comment:", u"请输入新的注释:", u"Por favor coloque o comentário:"),
    MSG(GetTextReplaced, u"Replaced", u"替换", u"substituído"),
    MSG(GetTextFailed, u"Failed", u"失败", u"fracassado"),
};
#undef MSG

}  // namespace

TEST(LanguageMessage, EveryGetterFollowsTheLanguage) {
  LanguageGuard guard;
  for (const MessageCase& m : kMessages) {
    SCOPED_TRACE(m.name);
    const char16_t* texts[] = {m.en, m.zh, m.pt};
    for (int lang = LangEnglish; lang <= LangPortuguese; ++lang) {
      SetUiLanguage(lang);
      const char16_t* got = m.getter();
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::u16string(got), texts[lang - 1]);
    }
    SetUiLanguage(0);
    EXPECT_EQ(m.getter(), nullptr);
    SetUiLanguage(4);
    EXPECT_EQ(m.getter(), nullptr);
  }
}

TEST(LanguageMessage, UnsupportedMarkKeepsOneBlankAfterTheName) {
  LanguageGuard guard;
  EXPECT_EQ(u"PLS" + std::u16string(GetTextUnsupportedInstruction()), u"PLS [Unsupport Dictation]");
}
