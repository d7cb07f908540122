/*
 * Holds the services the windows install, behind a mutex, and hands out copies with the system
 * clock filled in when none was given. It also builds what workers need from those services and
 * from the environment: monitor moments from the configured update times, exchange contexts over
 * the environment's port, error boxes through the prompts, and step texts picked by UI language
 * from a fixed table.
 */
#include "comm/OnlineServices.h"

#include <mutex>

#include "comm/OnlineState.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "model/Project.h"
#include "model/RepairNotes.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Guards gServices. Installing and reading both lock it, and readers get a copy.
std::mutex gServicesMutex;
OnlineServices gServices;

// One row per step name, with its text in English, Chinese and Portuguese.
struct StepTexts {
  StepName name;
  const char16_t* english;
  const char16_t* chinese;
  const char16_t* portuguese;
};

// Looked up by a linear search. A name without a row gets an empty text.
constexpr StepTexts kStepTexts[] = {
    {StepName::AttachPlc, u"Attach PLC", u"连接PLC", u"Conectar PLC"},
    {StepName::DetachPlc, u"Detach PLC", u"断开PLC", u"Desconectar PLC"},
    {StepName::ClearPlc, u"Clear PLC", u"清除PLC", u"Limpar PLC"},
    {StepName::ForceReset, u"Force Reset", u"强制复位", u"Forçar reinicialização"},
    {StepName::ForceScan, u"Force Scan", u"强制扫描", u"Forçar varredura"},
    {StepName::GetPlcInformation, u"Get PLC Information", u"获取PLC信息", u"Obter informações do PLC"},
    {StepName::ReadDateTime, u"Read PLC's Date and Time", u"读取PLC的日期和时间", u"Ler data e hora do PLC"},
    {StepName::WriteDateTime, u"Write PLC's Date and Time", u"写入PLC的日期和时间", u"Gravar data e hora do PLC"},
    {StepName::ForceDebugScan, u"Force Debug Scan", u"强制调试扫描", u"Forçar varredura de depuração"},
    {StepName::ForceDebugReset, u"Force Debug Reset", u"强制调试复位", u"Forçar reinicialização de depuração"},
    {StepName::ReadVariable, u"Read Variable", u"读取变量", u"Ler variável"},
    {StepName::ReadForcedVariable, u"Read Forced Variable", u"读取强制变量", u"Ler variável forçada"},
    {StepName::ReadStatus, u"Read Status", u"读取状态", u"Ler estado"},
    {StepName::ReadDebugStatus, u"Read Debug Status", u"读取调试状态", u"Ler estado de depuração"},
    {StepName::ReadDebugBreakPoint, u"Read Debug Break Point", u"读取调试断点",
     u"Ler ponto de interrupção de depuração"},
    {StepName::WriteStatus, u"Write Status", u"写入状态", u"Gravar estado"},
    {StepName::WriteDebugStatus, u"Write Debug Status", u"写入调试状态", u"Gravar estado de depuração"},
    {StepName::WriteDebugBreakPoint, u"Write Debug Break Point", u"写入调试断点",
     u"Gravar ponto de interrupção de depuração"},
    {StepName::WriteForcedVariable, u"Write Forced Variable", u"写入强制变量", u"Gravar variável forçada"},
    {StepName::WriteVariable, u"Write Variable", u"写入变量", u"Gravar variável"},
    {StepName::GetPlcName, u"Get PLC Name", u"获取PLC名称", u"Obter nome do PLC"},
    {StepName::AskDataBlock, u"Ask Data Block", u"查询数据块", u"Consultar bloco de dados"},
    {StepName::AskSystemBlock, u"Ask System Block", u"查询系统块", u"Consultar bloco de sistema"},
    {StepName::AskProgramBlock, u"Ask Program Block", u"查询程序块", u"Consultar bloco de programa"},
    {StepName::ReadDataPage, u"Read Data Page", u"读取数据页", u"Ler página de dados"},
    {StepName::ReadSystemPage, u"Read System Page", u"读取系统页", u"Ler página de sistema"},
    {StepName::ReadProgramConstant, u"Read Program Constant", u"读取程序常量", u"Ler constantes do programa"},
    {StepName::ReadProgramArgument, u"Read Program Argument", u"读取程序参数", u"Ler argumentos do programa"},
    {StepName::ReadProgramInstruction, u"Read Program Instruction", u"读取程序指令",
     u"Ler instruções do programa"},
    {StepName::WriteDataPage, u"Write Data Page", u"写入数据页", u"Gravar página de dados"},
    {StepName::WriteSystemPage, u"Write System Page", u"写入系统页", u"Gravar página de sistema"},
    {StepName::WriteProgramConstant, u"Write Program Constant", u"写入程序常量", u"Gravar constantes do programa"},
    {StepName::WriteProgramArgument, u"Write Program Argument", u"写入程序参数", u"Gravar argumentos do programa"},
    {StepName::WriteProgramInstruction, u"Write Program Instruction", u"写入程序指令",
     u"Gravar instruções do programa"},
};

}  // namespace

// Replaces the whole set, so leaving a member out of the new set clears it.
void InstallOnlineServices(const OnlineServices& services) {
  std::lock_guard lock(gServicesMutex);
  gServices = services;
}

OnlineServices CurrentOnlineServices() {
  std::lock_guard lock(gServicesMutex);
  OnlineServices services = gServices;
  // Only the copy is filled in. gServices keeps nullptr, so a clock installed later is used from
  // the next call on.
  if (!services.Clock) services.Clock = &SystemMonitorClock();
  return services;
}

// Reads the configuration on every call, so changed update times take effect at the next moment.
MonitorMoment MonitorMomentAt(uint32_t now) {
  const PlcConfig& config = GetEnvironment().PlcConfig;
  MonitorMoment moment;
  moment.online = IsOnline();
  moment.now = MonitorTick(now);
  moment.updateMark = uint32_t(config.LinkTimeUpdateMark);
  moment.updateError = uint32_t(config.LinkTimeUpdateError);
  return moment;
}

// Uses the clock of a fresh copy of the services, so a clock that tests installed drives these
// moments too.
MonitorMoment CurrentMonitorMoment() { return MonitorMomentAt(CurrentOnlineServices().Clock->NowMs()); }

// The context points into the environment's port and options, and takes the project's plcType as
// it is. A null type leaves every pack code unsupported for the monitor.
ExchangeContext LinkExchangeContext(const OnlineServices& services, const Project& project) {
  Environment& env = GetEnvironment();
  ExchangeContext context;
  context.Link = &env.CommPort;
  context.LinkStation = env.PlcConfig.LinkStation;
  context.Type = project.plcType;
  context.Options = &env.ExchangeOptions;
  context.Prompts = services.Prompts;
  return context;
}

// Nothing is shown when there are no prompts or the message is empty.
void ShowWorkerError(const OnlineServices& services, const ExceptionError& error) {
  if (error.Message().empty() || !services.Prompts) return;
  services.Prompts->ShowMessage(error.Message(), PromptIcon::Hand);
}

// Shows the message of a default ExceptionLogicError.
void ShowUnexpectedWorkerError(const OnlineServices& services) { ShowWorkerError(services, ExceptionLogicError()); }

std::u16string StepNameText(StepName name) {
  for (const StepTexts& texts : kStepTexts)
    if (texts.name == name) return SayInUiLanguage(texts.english, texts.chinese, texts.portuguese);
  return {};
}

// PacketIndex and PacketCount go back to -1 for the next command.
void BeginStep(OperationStep& step, StepName name, int32_t percentFrom, int32_t percentTo) {
  step.Text = StepNameText(name);
  step.PercentFrom = percentFrom;
  step.PercentTo = percentTo;
  step.PacketIndex = -1;
  step.PacketCount = -1;
}

} }  // namespace Tovra::VarnSoft
