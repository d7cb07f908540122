// Cpupack's own text table: every text of the sheet and its messages in the three languages.
// The plug-in never installs a translator in the host; the language number set through
// SetLang picks the column.
#pragma once

#include <string>
#include <string_view>

namespace Cpupack {

enum class T : int {
  // Sheet and messages.
  SystemBlock,
  Ok,
  Cancel,
  Defaults,
  DownloadNote,
  PleaseInputNumber,
  OutOfRange,
  PlcAddress,
  ResponseTimeout,
  IntervalFrameDelay,
  StationNumber,
  RxMsgObjId,
  TxMsgObjId,
  ResetTimeout,
  PasswordRule,
  Offset,
  NumberOfElements,
  TimeInterrupt0,
  TimeInterrupt1,
  // Page captions.
  CaptionSerial,
  CaptionCan,
  CaptionPassword,
  CaptionRetentive,
  CaptionTime,
  CaptionForce,
  // Serial and CAN pages.
  PortPrefix,
  ProtocolLabel,
  StationNumberLabel,
  BaudRateLabel,
  DataBitsLabel,
  ParityLabel,
  StopBitsLabel,
  ResponseTimeoutLabel,
  FrameDelayLabel,
  HintRange0,
  HintRange1,
  ParityNone,
  ParityOdd,
  ParityEven,
  StopBits1,
  StopBits2,
  BitRateLabel,
  RxMsgIdLabel,
  TxMsgIdLabel,
  ResetTimeoutLabel,
  HintResetTimeout,
  // Password page.
  Privileges,
  Level1,
  Level2,
  Level3,
  Level4,
  PasswordLabel,
  VerifyLabel,
  FullPrivilegesNote,
  // Retentive page.
  RangePrefix,
  DataArea,
  Clear,
  ClearMemory,
  ClearEeprom,
  // Time and force pages.
  TimeInterrupt0Label,
  TimeInterrupt1Label,
  HintTimeRange,
  DiscreteOutput,
  Count_
};

// The text in language 1 English, 2 Simplified Chinese or 3 Brazilian Portuguese; any other
// number gives the English text.
std::u16string_view Tr(T id, int language);

}  // namespace Cpupack
