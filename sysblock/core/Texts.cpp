/*
 * Holds every user-visible text of the system-block sheet in one compile-time table, with one row
 * per T id and one column per language, and Tr looks a text up by position. Because lookup indexes
 * the table by the numeric id, the rows must follow the enum exactly. A static_assert checks this
 * at compile time, so adding an id means adding its row at the same place.
 */
#include "sysblock/core/Texts.h"

#include <array>

namespace Cpupack {

namespace {

// The id is not used for lookup; it is kept only so InIdOrder can prove each row sits at the index
// of its id.
struct Entry {
  T id;
  const char16_t* text[3];  // English, Chinese, Portuguese
};

// The array has exactly Count_ rows. Too many initializers fail to compile, and too few leave
// trailing rows value-initialized with id 0 and null texts, which InIdOrder then rejects. The
// texts are string literals, so the views Tr returns stay valid for the whole program.
constexpr std::array<Entry, static_cast<size_t>(T::Count_)> kTexts{{
    {T::SystemBlock, {u"System Block", u"系统块", u"Bloco do Sistema"}},
    {T::Ok, {u"OK", u"确认", u"OK"}},
    {T::Cancel, {u"Cancel", u"取消", u"Cancelar"}},
    {T::Defaults, {u"Defaults", u"默认值", u"Padrões"}},
    {T::DownloadNote,
     {u"Configuration parameters must be downloaded before they take effect", u"配置参数必须下载后才能生效",
      u"Os parâmetros de configuração devem ser transferidos para o CLP antes de entrarem em vigor"}},
    {T::PleaseInputNumber, {u"Please input a number", u"请输入一个数字", u"Por favor coloque um número"}},
    {T::OutOfRange, {u"Input number out of range", u"输入数字超出范围", u"Número de entrada fora da faixa"}},
    {T::PlcAddress, {u"PLC Address", u"PLC地址", u"CLP Endereço"}},
    {T::ResponseTimeout, {u"Response Timeout", u"响应超时", u"Tempo Resposta"}},
    {T::IntervalFrameDelay, {u"Interval Frame Delay", u"帧间隔时间", u"Intervalo de quadros"}},
    {T::StationNumber, {u"Station Number", u"站号", u"Estação"}},
    {T::RxMsgObjId, {u"RxMsgObjId", u"接收消息ID", u"RxMsgObjId"}},
    {T::TxMsgObjId, {u"TxMsgObjId", u"发送消息ID", u"TxMsgObjId"}},
    {T::ResetTimeout, {u"Reset Timeout", u"超时重置时间", u"Tempo reset"}},
    {T::PasswordRule,
     {u"A password(eight word max) must be specified and verified", u"必须设定并验证一个密码(最多八个字符)",
      u"Uma senha (oito palavra max) deve ser especificado e verificado"}},
    {T::Offset, {u"Offset", u"偏移量", u"Inicia em"}},
    {T::NumberOfElements, {u"Number of Elements", u"单元数目", u"Tamanho"}},
    {T::TimeInterrupt0, {u"Time Interrupt 0", u"时间中断0", u"Tempo Interrup 0"}},
    {T::TimeInterrupt1, {u"Time Interrupt 1", u"时间中断1", u"Tempo Interrup 1"}},
    {T::CaptionSerial, {u"RS232/RS485", u"RS232/RS485", u"RS232/RS485"}},
    {T::CaptionCan, {u"CAN", u"CAN", u"CAN"}},
    {T::CaptionPassword, {u"Password", u"密码", u"Senha"}},
    {T::CaptionRetentive, {u"Retentive Ranges", u"断电保持范围", u"Faixas Retentivas"}},
    {T::CaptionTime, {u"Interrupt Time", u"中断时间", u"Tempo de Interrupção"}},
    {T::CaptionForce, {u"Force Table", u"强制表", u"Tabela de Forçamento"}},
    {T::PortPrefix, {u"Port ", u"端口", u"Porta "}},
    {T::ProtocolLabel, {u"Protocol:", u"协议:", u"Protocolo:"}},
    {T::StationNumberLabel, {u"Station number:", u"站号:", u"Número da estação:"}},
    {T::BaudRateLabel, {u"Baud rate:", u"波特率:", u"Taxa de transmissão:"}},
    {T::DataBitsLabel, {u"Data bits:", u"数据位:", u"Bits de dados:"}},
    {T::ParityLabel, {u"Parity:", u"校验:", u"Paridade:"}},
    {T::StopBitsLabel, {u"Stop bits:", u"停止位:", u"Bits de parada:"}},
    {T::ResponseTimeoutLabel, {u"Response timeout (100ms)", u"响应超时 (100ms)", u"Tempo de resposta (100ms)"}},
    {T::FrameDelayLabel, {u"Interval frame delay (B)", u"帧间隔时间 (B)", u"Intervalo entre quadros (B)"}},
    {T::HintRange0, {u"(range 0... 255)", u"(范围 0... 255)", u"(faixa 0... 255)"}},
    {T::HintRange1, {u"(range 1... 255)", u"(范围 1... 255)", u"(faixa 1... 255)"}},
    {T::ParityNone, {u"NONE", u"无校验", u"NENHUMA"}},
    {T::ParityOdd, {u"ODD", u"奇校验", u"ÍMPAR"}},
    {T::ParityEven, {u"EVEN", u"偶校验", u"PAR"}},
    {T::StopBits1, {u"1 Bit", u"1 位", u"1 Bit"}},
    {T::StopBits2, {u"2 Bit", u"2 位", u"2 Bits"}},
    {T::BitRateLabel, {u"Bit rate:", u"比特率:", u"Taxa de bits:"}},
    {T::RxMsgIdLabel, {u"Rx Msg ID:", u"接收消息ID:", u"ID Msg Rx:"}},
    {T::TxMsgIdLabel, {u"Tx Msg ID:", u"发送消息ID:", u"ID Msg Tx:"}},
    {T::ResetTimeoutLabel, {u"Reset timeout:", u"超时重置时间:", u"Tempo de reset:"}},
    {T::HintResetTimeout, {u"(10 - 1000ms)", u"(10 - 1000ms)", u"(10 - 1000ms)"}},
    {T::Privileges, {u"Privileges", u"权限", u"Privilégios"}},
    {T::Level1, {u"Level 1 - Full", u"级别1 - 完全", u"Nível 1 - Total"}},
    {T::Level2, {u"Level 2 - Partial", u"级别2 - 部分", u"Nível 2 - Parcial"}},
    {T::Level3, {u"Level 3 - Mininum", u"级别3 - 最低", u"Nível 3 - Mínimo"}},
    {T::Level4, {u"Level 4 - Disallow Upload", u"级别4 - 禁止上载", u"Nível 4 - Proibir Upload"}},
    {T::PasswordLabel, {u"Password", u"密码", u"Senha"}},
    {T::VerifyLabel, {u"Verify", u"验证", u"Verificar"}},
    {T::FullPrivilegesNote,
     {u"Full Privileges: All PLC functions are available without restriction.", u"完全权限：所有PLC功能均可无限制使用。",
      u"Privilégios totais: todas as funções do CLP estão disponíveis sem restrição."}},
    {T::RangePrefix, {u"Range ", u"范围", u"Faixa "}},
    {T::DataArea, {u"Data Area", u"数据区", u"Área de Dados"}},
    {T::Clear, {u"Clear", u"清除", u"Limpar"}},
    {T::ClearMemory, {u"Clear Memory", u"清除存储器", u"Limpar Memória"}},
    {T::ClearEeprom, {u"Clear EEPROM", u"清除EEPROM", u"Limpar EEPROM"}},
    {T::TimeInterrupt0Label, {u"Time Interrupt 0 (1ms)", u"时间中断0 (1ms)", u"Tempo Interrup 0 (1ms)"}},
    {T::TimeInterrupt1Label, {u"Time Interrupt 1 (1ms)", u"时间中断1 (1ms)", u"Tempo Interrup 1 (1ms)"}},
    {T::HintTimeRange, {u"(Range 1 ... 255)", u"(范围 1 ... 255)", u"(Faixa 1 ... 255)"}},
    {T::DiscreteOutput, {u"Discrete Output", u"数字量输出", u"Saída Discreta"}},
}};

// Walks the table in a constant expression: row i must carry id i, so row 5 must be
// T::PleaseInputNumber. A duplicated or swapped id breaks the sequence at the first wrong row.
constexpr bool InIdOrder() {
  for (size_t i = 0; i < kTexts.size(); ++i) {
    if (static_cast<size_t>(kTexts[i].id) != i) return false;
  }
  return true;
}
static_assert(InIdOrder(), "the text table must list every id once, in the order of the enum");

}  // namespace

// Returns a view into the static table without copying, so a caller may keep the view itself
// beyond the call.
std::u16string_view Tr(T id, int language) {
  // Languages 1 to 3 map to columns 0 to 2, and 0, negative or larger numbers fall back to column
  // 0. Language 2 therefore gives the Chinese text and language 7 the English one.
  const size_t column = (language >= 1 && language <= 3) ? static_cast<size_t>(language - 1) : 0;
  // The id must name a row, so Count_ is not a valid argument.
  return kTexts[static_cast<size_t>(id)].text[column];
}

}  // namespace Cpupack
