#include "link/ThreadLcdWrite.h"

#include <exception>

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "link/ExchInfor.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

constexpr int32_t kRetryCount = 3;
constexpr int32_t kRetryDelayMs = 200;
constexpr int32_t kCheckLevel = 4;

LinkPort& PortOf(PanelEnvironment& environment) {
  if (!environment.Port) environment.InitLink();
  return *environment.Port;
}

// What is known of the PLC while a job runs, so that a failure can undo or report it.
struct PlcState {
  bool Attached = false;
  bool StoppedByUs = false;
};

}  // namespace

ThreadLcdWrite::ThreadLcdWrite() : ThreadLcdWrite(GlobalEnvironment(), PortOf(GlobalEnvironment())) {}

ThreadLcdWrite::ThreadLcdWrite(PanelEnvironment& environment, LinkPort& port)
    : environment_(environment), port_(port) {}

ThreadLcdWrite::~ThreadLcdWrite() {
  // A worker still running at destruction is told to end first: a thread object must not go
  // while its thread runs.
  if (isRunning()) stop();
}

bool ThreadLcdWrite::download(const QByteArray& image) {
  return download(image, LinkSettings::From(environment_), LinkPlcType::From(CurrentPlcType()));
}

bool ThreadLcdWrite::download(const QByteArray& image, const LinkSettings& settings, const LinkPlcType& type) {
  // An empty job is the stop request: an empty image must not end the worker.
  if (image.isEmpty()) return false;
  std::unique_lock lock(jobMutex_);
  if (busy_ || pending_) return false;
  job_ = Job{image, settings, type};
  pending_ = true;
  busy_ = true;
  jobCondition_.notify_all();
  return true;
}

bool ThreadLcdWrite::isBusy() {
  std::unique_lock lock(jobMutex_);
  return busy_;
}

void ThreadLcdWrite::stop() {
  {
    std::unique_lock lock(jobMutex_);
    job_ = Job{};
    pending_ = true;
    jobCondition_.notify_all();
  }
  wait();
}

void ThreadLcdWrite::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(jobMutex_);
      jobCondition_.wait(lock, [this] { return pending_; });
      pending_ = false;
      if (job_.Image.isEmpty()) return;
      job = std::move(job_);
      job_ = Job{};
    }
    const int code = Perform(job);
    {
      std::unique_lock lock(jobMutex_);
      busy_ = false;
    }
    // Reported once the worker takes the next download: whoever hears of the end may start one.
    emit jobFinished(code);
  }
}

void ThreadLcdWrite::KeepSettings(const LinkSettings& settings) {
  runOnGuiThread([&] {
    environment_.LinkType = settings.LinkType;
    environment_.LinkStation = settings.LinkStation;
    environment_.LinkName = settings.LinkName;
    environment_.LinkParameter = settings.LinkParameter;
  });
}

int ThreadLcdWrite::Perform(Job& job) {
  LinkSettings& settings = job.Settings;
  messageBoxWait(QString(), 0, TranslateKey("xDownloadingProgress"), TranslateKey("xTovraLcdDevice"), false);
  port_.Lock();
  PlcState plc;
  std::unique_ptr<LcdExchange> exchange;
  try {
    // Without a packet size no command can be cut into packets: nothing is sent at all.
    if (job.Type.PackSize == 0) throw ExceptionError("ExchPackSizeError");
    while (!port_.Open(settings.LinkType, settings.LinkName, settings.LinkParameter, settings.LinkParameterAdvanced)) {
      if (messageBoxCritical(TranslateKey("xOpenPortErrorAsk"), SwapButton::Ok | SwapButton::Cancel) ==
          SwapButton::Cancel) {
        throw ExceptionError("ExchUserCancelError");
      }
      bool ok = false;
      inputGetCommSettings(&settings.LinkType, &settings.LinkStation, &settings.LinkName, &settings.LinkParameter, &ok);
      if (!ok) throw ExceptionError("ExchOpenPortError");
      KeepSettings(settings);
    }
    exchange = std::make_unique<LcdExchange>(port_, settings, job.Type, kRetryCount, kRetryDelayMs, kCheckLevel);
    ExchInfor infor(*this);

    infor.setStep(TranslateKey("xPlcAttach"), 0, 25);
    exchange->AttachPlc(infor);
    plc.Attached = true;

    infor.setStep(TranslateKey("xGetPlcName"), 25, 50);
    if (exchange->ReadPlcName(infor) != job.Type.PlcName) throw ExceptionError("ExchPlcNameError");

    infor.setStep(TranslateKey("xStatusRead"), 50, 100);
    if (exchange->ReadPlcStatus(infor) & 1) {
      if (messageBoxQuestion(TranslateKey("xStopPlcAsk"), SwapButton::Yes | SwapButton::No) == SwapButton::Yes) {
        infor.setStep(TranslateKey("xStatusWrite"), 100, 150);
        // Once asked to stop, the PLC may have stopped even if the reply is lost.
        plc.StoppedByUs = true;
        exchange->WritePlcStatus(infor, 0);
      } else {
        infor.setStep(TranslateKey("xPlcDetach"), 100, 150);
        exchange->DetachPlc(infor);
        plc.Attached = false;
        throw ExceptionError("ExchUserCancelError");
      }
    }

    infor.setStep(TranslateKey("xBinaryLcdClear"), 150, 200);
    exchange->ClearImage(infor);
    infor.setStep(TranslateKey("xBinaryLcdWrite"), 200, 900);
    exchange->WriteImage(infor, job.Image);
    infor.setStep(TranslateKey("xPlcDetach"), 900, 950);
    exchange->DetachPlc(infor);
    plc.Attached = false;
    infor.setStep(TranslateKey("xBinaryLcdReset"), 950, 1000);
    exchange->ResetImage(infor);

    port_.Close();
    port_.Unlock();
    // The download does not start a PLC it stopped: the user is told so.
    if (plc.StoppedByUs) messageBoxWait(TranslateKey("xPlcLeftStopped"), 1000, QString(), QString(), false);
    return 0;
  } catch (const ExceptionError& error) {
    // A PLC left attached would refuse the next programming tool; one detach is tried, and
    // whatever it meets is beside the error being reported.
    if (plc.Attached && exchange) {
      try {
        QByteArray none;
        exchange->Pack(PanelPackCode::Detach, kLastPacketFlag, none);
      } catch (const ExceptionError&) {
      }
    }
    port_.Close();
    port_.Unlock();
    QString text = error.Text();
    if (plc.StoppedByUs) text += QStringLiteral("\r\n") + TranslateKey("xPlcLeftStopped");
    messageBoxCritical(text, SwapButton::Ok);
  } catch (const std::exception&) {
    port_.Close();
    port_.Unlock();
    messageBoxCritical(TranslateKey("LogicError"), SwapButton::Ok);
  }
  messageBoxWait(plc.StoppedByUs ? TranslateKey("xPlcLeftStopped") : QString(), 1000, QString(), QString(), false);
  return 1;
}

} }  // namespace Tovra::VarnPanel
