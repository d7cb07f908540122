/*
 * Defines every fixed-text getter through one macro that hands its three translations to
 * PickByLanguage. Each call therefore returns the text for the language current at that moment,
 * not one fixed when the program starts. The literals are static, so the returned pointers stay
 * valid for the whole run. A language number outside 1..3 gives nullptr, which every caller must
 * be ready for.
 */
#include "env/LanguageMessage.h"

#include "env/Language.h"

namespace Tovra { inline namespace VarnSoft {

// Expands to a complete function definition. PickByLanguage takes its texts by position, so the
// arguments must stay in the order English, Simplified Chinese, Portuguese; swapping two would
// show the wrong language.
#define TOVRA_LANGUAGE_TEXT(Getter, En, Zh, Pt) \
  const char16_t* Getter() { return PickByLanguage(En, Zh, Pt); }

TOVRA_LANGUAGE_TEXT(GetTextClearPlc, u"Clear PLC", u"清除PLC", u"Limpar PLC")
TOVRA_LANGUAGE_TEXT(GetTextDetachPlc, u"Detach PLC", u"离线PLC", u"Separar PLC")
TOVRA_LANGUAGE_TEXT(GetTextReadDataPage, u"Read Data Page", u"读数据页", u"Leia página de dados")
TOVRA_LANGUAGE_TEXT(GetTextWriteDataPage, u"Write Data Page", u"写数据页", u"Escrever páginas de dados")
TOVRA_LANGUAGE_TEXT(GetTextReadSystemPage, u"Read System Page", u"读系统页", u"Sistema de leitura da página")
TOVRA_LANGUAGE_TEXT(GetTextWriteSystemPage, u"Write System Page", u"写系统页", u"Escrever Página sistema")
TOVRA_LANGUAGE_TEXT(GetTextReadProgramArgument, u"Read Program Argument", u"读程序参数", u"Leia Argumento Programa")
TOVRA_LANGUAGE_TEXT(GetTextWriteProgramArgument, u"Write Program Argument", u"写程序参数",
                    u"Escrever Argumento Programa")
TOVRA_LANGUAGE_TEXT(GetTextReadProgramInstruction, u"Read Program Instruction", u"读程序指令",
                    u"Leia Instrução Programa")
TOVRA_LANGUAGE_TEXT(GetTextWriteProgramInstruction, u"Write Program Instruction", u"写程序指令",
                    u"Escrever instrução de programa")
TOVRA_LANGUAGE_TEXT(GetTextWriteStatus, u"Write Status", u"写状态", u"Escrever Estado")
TOVRA_LANGUAGE_TEXT(GetTextUnsupportedInstruction, u" [Unsupport Dictation]", u" [不支持的指令]",
                    u" [Instruções não suportadas]")
TOVRA_LANGUAGE_TEXT(GetTextSaveChanges, u"Do you want to save the changes to your project?", u"您要将改动存入项目吗?",
                    u"Você quer salvar as alterações para o seu projeto?")
TOVRA_LANGUAGE_TEXT(GetTextInputSymbol, u"Please input the symbol:", u"请输入新的符号:", u"Por favor coloque o símbolo:")
TOVRA_LANGUAGE_TEXT(GetTextInputAddress, u"Please input the address:", u"请输入新的地址:",
                    u"Por favor coloque o endereço:")
TOVRA_LANGUAGE_TEXT(GetTextInputComment, u"Please input the comment:", u"请输入新的注释:",
                    u"Por favor coloque o comentário:")
TOVRA_LANGUAGE_TEXT(GetTextReplaced, u"Replaced", u"替换", u"substituído")
TOVRA_LANGUAGE_TEXT(GetTextFailed, u"Failed", u"失败", u"fracassado")

#undef TOVRA_LANGUAGE_TEXT

} }  // namespace Tovra::VarnSoft
