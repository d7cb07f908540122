// The three families of errors between VarnSoft and the PLC: exchange errors from the link, the
// frame and the commands; switch errors from entering and leaving the online and command states;
// init errors from starting a project or a transfer.
#pragma once

#include <string>
#include <string_view>

#include "env/ExceptionBase.h"

namespace Tovra { inline namespace VarnSoft {

// The exchange family's base. Besides its own text it can carry the text of another exchange
// error (an error raised again keeps its text but not its class), and the exchange layer appends
// the step context to the text of a caught error before raising it again.
class ExceptionExchError : public ExceptionError {
 public:
  ExceptionExchError() { SetText(u"Exchange Error", u"交换错误", u"Erro de câmbio"); }

  // A plain exchange error that carries the given text unchanged.
  static ExceptionExchError WithText(std::u16string_view text) {
    ExceptionExchError error;
    error.SetText(u"", u"", u"");
    error.AppendDetail(text);
    return error;
  }

  void AppendContext(std::u16string_view context) { AppendDetail(context); }
};

TOVRA_EXCEPTION_CLASS(ExceptionExchCrcUnpackError, ExceptionExchError, u"CRC Unpack Error", u"CRC解包错误",
                      u"Erro de CRC desempacotar")
TOVRA_EXCEPTION_CLASS(ExceptionExchModbusUnpackError, ExceptionExchError, u"MODBUS Unpack Error", u"MODBUS解包错误",
                      u"Erro de MODBUS desempacotar")
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionExchUnsupportedPackCodeError, ExceptionExchError, u"Unsupported Pack Code",
                             u"不支持的包号", u"Código Pacote não suportada")
TOVRA_EXCEPTION_CLASS(ExceptionExchOpenPortError, ExceptionExchError, u"Open COM Port Error", u"打开通讯端口错误",
                      u"Erro de porta aberta de comunicação")
TOVRA_EXCEPTION_CLASS(ExceptionExchSendDataLengthError, ExceptionExchError, u"Send Data Length Error",
                      u"发送数据长度错误", u"Erro de envio Comprimento de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchSendDataError, ExceptionExchError, u"Send Data Error", u"发送数据错误",
                      u"Erro de envio de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchTimeoutError, ExceptionExchError, u"Timeout Waiting COM Port",
                      u"等待通讯端口超时", u"Tempo limite de espera para portas de comunicação")
TOVRA_EXCEPTION_CLASS(ExceptionExchReceiveDataError, ExceptionExchError, u"Recevie Data Error", u"接收数据错误",
                      u"Erro de Receba de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchReceiveDataLengthError, ExceptionExchError, u"Receive Data Length Error",
                      u"接收数据长度错误", u"Erro de Receba Comprimento de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchPackReceiveLengthError, ExceptionExchError, u"Receive Data Length Error",
                      u"接收数据长度错误", u"Erro de Receba Comprimento de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchPackReceiveCodeError, ExceptionExchError, u"Receive Data Code Error",
                      u"接收数据代码错误", u"Erro de Receber Código de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchPackReceiveIndexError, ExceptionExchError, u"Receive Data Index Error",
                      u"接收数据编号错误", u"Erro de Receber Índice de dados")
TOVRA_EXCEPTION_CLASS(ExceptionExchUserCancelError, ExceptionExchError, u"Operation Canceled", u"操作被取消",
                      u"operação cancelada")
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionExchUnexpectedReceiveError, ExceptionExchError, u"Receive Unexpected Data",
                             u"接收到非预期的数据", u"Dados inesperados recebidos")

TOVRA_EXCEPTION_CLASS(ExceptionSwitchError, ExceptionError, u"Switch Error", u"切换错误", u"Erro de comutação")
TOVRA_EXCEPTION_CLASS(ExceptionSwitchOpenPortError, ExceptionSwitchError, u"Open COM Port Error",
                      u"打开通讯端口错误", u"Erro de porta aberta de comunicação")
TOVRA_EXCEPTION_CLASS(ExceptionSwitchOpenTCPIPPortError, ExceptionSwitchError, u"Open TCP/IP Port Error",
                      u"打开TCP/IP端口错误", u"Abra o erro Porta TCP/IP")
TOVRA_EXCEPTION_CLASS(ExceptionSwitchOnlineEnterError, ExceptionSwitchError, u"Enter Online State Error",
                      u"进入在线模式出错", u"Ir erro on-line")
TOVRA_EXCEPTION_CLASS(ExceptionSwitchOnlineLeaveError, ExceptionSwitchError, u"Leave Online State Error",
                      u"退出在线模式出错", u"Saia de erro modo on-line")
TOVRA_EXCEPTION_CLASS(ExceptionSwitchCommandEnterError, ExceptionSwitchError, u"Enter Command State Error",
                      u"进入命令模式出错", u"Digite o erro modo de comando")
TOVRA_EXCEPTION_CLASS(ExceptionSwitchCommandLeaveError, ExceptionSwitchError, u"Leave Command State Error",
                      u"退出命令模式出错", u"Saia do modo de comando de erro")

TOVRA_EXCEPTION_CLASS(ExceptionInitError, ExceptionError, u"Initiate Error", u"初始化错误", u"Erro de iniciar")
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionInitFileVerError, ExceptionInitError, u"File Version Error", u"文件版本错误",
                             u"Erro de Versão do Arquivo")
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionInitPlcTypeError, ExceptionInitError, u"PLC Type Error", u"PLC类型错误",
                             u"Erro de tipo PLC")
TOVRA_EXCEPTION_CLASS(ExceptionInitUserCancelError, ExceptionInitError, u"Operation Canceled", u"操作被取消",
                      u"operação cancelada")
TOVRA_EXCEPTION_CLASS(ExceptionInitUploadDataError, ExceptionInitError, u"Upload Data Error", u"上载数据出错",
                      u"Erro de dados Carregar")
TOVRA_EXCEPTION_CLASS(ExceptionInitDownloadDataError, ExceptionInitError, u"Download Data Error", u"下载数据出错",
                      u"Erro de dados baixar")

} }  // namespace Tovra::VarnSoft
