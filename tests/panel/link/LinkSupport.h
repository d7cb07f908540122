// Helpers of the panel link tests: the simulator in a process of its own, steered through its
// standard input, and a GUI stand-in that answers the swapper's requests on the GUI thread and
// keeps the wait box's record.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimPeerProcess.h"
#include "lib/PanelUtil.h"
#include "link/LcdExchange.h"
#include "link/LinkPort.h"
#include "link/ThreadLcdWrite.h"
#include "support/BoundedWait.h"

namespace paneltest {

constexpr uint32_t kSimCanRequestId = 0x7E0;
constexpr uint32_t kSimCanReplyId = 0x7E8;
inline const char* const kSimPipe = "PanelSim";

class SimPeer : public SimPeerProcess {
 public:
  using SimPeerProcess::SimPeerProcess;
  void Do(const std::string& command) { EXPECT_EQ(Ask(command), "ok") << command; }
};

// The one simulator of the test program, on every transport the panel speaks.
SimPeer& Peer();
// The route of this test program's CAN channels.
uint16_t CanBusPort();

// Link settings that reach the simulator over each kind.
struct NamedLink {
  const char* Label;
  Tovra::LinkSettings Settings;
};
inline std::vector<NamedLink> SimulatorLinks() {
  auto make = [](int32_t type, const QString& name, const QString& parameter, const QString& advanced) {
    Tovra::LinkSettings s;
    s.LinkType = type;
    s.LinkName = name;
    s.LinkParameter = parameter;
    s.LinkParameterAdvanced = advanced;
    s.LinkTimeWaitReceive = 5000;
    return s;
  };
  const QString ids = QStringLiteral(",%1,%2").arg(kSimCanReplyId).arg(kSimCanRequestId);
  return {
      {"pipe", make(Tovra::LinkKindPipe, QStringLiteral("\\\\.\\PIPE\\") + QString::fromLatin1(kSimPipe), {}, {})},
      {"serial", make(Tovra::LinkKindSerial, QString::fromStdString(Peer().SerialPath), QStringLiteral("19200,8,N,1"),
                      QStringLiteral("80,0,0,0,2000"))},
      {"tcp", make(Tovra::LinkKindTcp, QStringLiteral("127.0.0.1"), QString::number(Peer().TcpPort), {})},
      {"kvaser", make(Tovra::LinkKindKvaser, QStringLiteral("0,0,0"), QStringLiteral("500000,6,2,1") + ids, {})},
  };
}
inline Tovra::LinkSettings PipeLink() { return SimulatorLinks()[0].Settings; }

// The GUI stand-in. Every slot checks that it runs on the GUI thread and answers by the
// functions the test sets. The wait box's record is kept as the wait box keeps it.
class FakeGui : public QObject {
  Q_OBJECT

 public:
  struct WaitLine {
    bool Modify = false;
    QString Text;
    int Progress = 0;
  };
  std::vector<WaitLine> waitEvents;  // every wait box request in order
  std::vector<QString> record;       // the record as it stands
  std::vector<QString> titles;       // non-empty titles and types given
  std::vector<QString> boxes;        // "critical: text", "question: text", "information: text"
  int passwordPrompts = 0;
  int settingsDialogs = 0;
  bool offGuiThread = false;

  std::function<int(const QString&)> answerCritical = [](const QString&) { return Tovra::SwapButton::Ok; };
  std::function<int(const QString&)> answerQuestion = [](const QString&) { return Tovra::SwapButton::Yes; };
  std::function<std::optional<QString>()> answerPassword = [] { return std::nullopt; };
  std::function<bool(int*, int*, QString*, QString*)> answerSettings = [](int*, int*, QString*, QString*) { return false; };
  std::function<bool()> answerCancel = [] { return false; };
  std::function<void(const WaitLine&)> onWait;

  void Clear() {
    waitEvents.clear();
    record.clear();
    titles.clear();
    boxes.clear();
    passwordPrompts = settingsDialogs = 0;
    offGuiThread = false;
    answerCritical = [](const QString&) { return Tovra::SwapButton::Ok; };
    answerQuestion = [](const QString&) { return Tovra::SwapButton::Yes; };
    answerPassword = [] { return std::nullopt; };
    answerSettings = [](int*, int*, QString*, QString*) { return false; };
    answerCancel = [] { return false; };
    onWait = nullptr;
  }
  int LastProgress() const { return waitEvents.empty() ? -1 : waitEvents.back().Progress; }

 public slots:
  void swapInputGetDouble(double* result, const QString*, double value, double, double, int, bool* ok) {
    Check();
    *result = value + 1;
    if (ok) *ok = true;
  }
  void swapInputGetInt(int* result, const QString*, int value, int, int, int, bool* ok) {
    Check();
    *result = value + 1;
    if (ok) *ok = true;
  }
  void swapInputGetItem(QString* result, const QString*, const QStringList* items, int current, bool, bool* ok) {
    Check();
    *result = items->value(current);
    if (ok) *ok = true;
  }
  void swapInputGetText(QString* result, const QString*, const QString* text, bool* ok) {
    Check();
    *result = *text + QStringLiteral("!");
    if (ok) *ok = true;
  }
  void swapInputGetPassword(QString* result, const QString* label, const QString*, bool* ok) {
    Check();
    ++passwordPrompts;
    boxes.push_back(QStringLiteral("password: ") + *label);
    const std::optional<QString> answer = answerPassword();
    if (answer) *result = *answer;
    if (ok) *ok = answer.has_value();
  }
  void swapInputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok) {
    Check();
    ++settingsDialogs;
    const bool accepted = answerSettings(type, station, name, parameter);
    if (ok) *ok = accepted;
  }
  void swapMessageBoxCritical(int* result, const QString* text, int) {
    Check();
    boxes.push_back(QStringLiteral("critical: ") + *text);
    *result = answerCritical(*text);
  }
  void swapMessageBoxInformation(int* result, const QString* text, int button) {
    Check();
    boxes.push_back(QStringLiteral("information: ") + *text);
    *result = button;
  }
  void swapMessageBoxQuestion(int* result, const QString* text, int) {
    Check();
    boxes.push_back(QStringLiteral("question: ") + *text);
    *result = answerQuestion(*text);
  }
  void swapMessageBoxWarning(int* result, const QString* text, int button) {
    Check();
    boxes.push_back(QStringLiteral("warning: ") + *text);
    *result = button;
  }
  void swapMessageOutput(const QString* text) {
    Check();
    boxes.push_back(QStringLiteral("output: ") + *text);
  }
  void swapMessageOutputModify(const QString* text) {
    Check();
    boxes.push_back(QStringLiteral("output modify: ") + *text);
  }
  void swapMessageStatusBar(const QString* text, int progress) {
    Check();
    boxes.push_back(QStringLiteral("status: %1 %2").arg(*text).arg(progress));
  }
  void swapMessageBoxWait(const QString* text, int progress, const QString* title, const QString* type, bool) {
    Wait(false, *text, progress, *title, *type);
  }
  void swapMessageBoxWaitModify(const QString* text, int progress, const QString* title, const QString* type, bool) {
    Wait(true, *text, progress, *title, *type);
  }
  void swapMessageBoxWaitCancel(bool* result) {
    Check();
    *result = answerCancel();
  }

 private:
  void Check() {
    if (QThread::currentThread() != thread()) offGuiThread = true;
  }
  void Wait(bool modify, const QString& text, int progress, const QString& title, const QString& type) {
    Check();
    if (modify && !record.empty()) record.pop_back();
    record.push_back(text);
    if (!title.isEmpty()) titles.push_back(title);
    if (!type.isEmpty()) titles.push_back(type);
    waitEvents.push_back({modify, text, progress});
    if (onWait) onWait(waitEvents.back());
  }
};

// The GUI stand-in of the test program, living on the GUI thread.
FakeGui& Gui();
// Makes the stand-in the main window that the global swapper answers to.
void UseGlobalGui();

// Runs downloads on a worker connected to the stand-in, the way the main window does.
class WorkerScope {
 public:
  explicit WorkerScope(Tovra::PanelEnvironment& environment, Tovra::LinkPort& port) : worker(environment, port) {
    worker.connectTo(&Gui(), Qt::BlockingQueuedConnection);
    QObject::connect(&worker, &Tovra::ThreadLcdWrite::jobFinished, &loop_, [this](int code) {
      codes.push_back(code);
      loop_.quit();
    }, Qt::QueuedConnection);
    worker.start();
  }
  ~WorkerScope() { worker.stop(); }
  // Hands the download over and serves the GUI until the worker reports the job's end.
  int Download(const QByteArray& image, const Tovra::LinkSettings& settings, const Tovra::LinkPlcType& type) {
    if (!worker.download(image, settings, type)) return -1;
    return Serve();
  }
  int Serve(const std::source_location& where = std::source_location::current()) {
    varn_test::BlockGuard guard("the download job to end", varn_test::kWaitLimit, where);
    const size_t before = codes.size();
    while (codes.size() == before) loop_.exec();
    return codes.back();
  }

  Tovra::ThreadLcdWrite worker;
  std::vector<int> codes;

 private:
  QEventLoop loop_;
};

// The shipped default PLC type as the download copies it.
Tovra::LinkPlcType ShippedLinkType();

// Texts of message keys: the tests run without translations, so a key shows as itself.
inline QString Key(const char* key) { return Tovra::TranslateKey(key); }

}  // namespace paneltest
