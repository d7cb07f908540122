// The swapper: requests from a worker thread are answered on the GUI thread while the worker
// waits; requests made on the GUI thread itself are answered there directly.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>

#include "LinkSupport.h"
#include "link/MessageSwapper.h"

using namespace Tovra;
using paneltest::Gui;

namespace {

// Runs the body on a thread of its own while the GUI thread serves the requests it makes.
void OnWorkerThread(const std::function<void()>& body) {
  QEventLoop loop;
  std::unique_ptr<QThread> thread(QThread::create(body));
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  varn_test::BlockGuard guard("the body on its thread to end");
  thread->start();
  loop.exec();
  thread->wait();
}

}  // namespace

TEST(MessageSwapper, UnconnectedRequestsReturnTheirStartingAnswers) {
  MessageSwapper swapper;
  swapper.connectTo(nullptr, Qt::BlockingQueuedConnection);
  EXPECT_FALSE(swapper.isConnected());
  Gui().Clear();
  bool ok = true;
  EXPECT_EQ(swapper.messageBoxCritical(QStringLiteral("x"), SwapButton::Ok | SwapButton::Cancel), SwapButton::Ok | SwapButton::Cancel);
  EXPECT_EQ(swapper.messageBoxQuestion(QStringLiteral("x"), SwapButton::Yes), SwapButton::Yes);
  EXPECT_TRUE(swapper.inputGetPassword(QStringLiteral("label"), QStringLiteral("text"), &ok).isEmpty());
  EXPECT_FALSE(swapper.messageBoxWaitCancel());
  swapper.messageBoxWait(QStringLiteral("line"), 10, {}, {}, false);
  EXPECT_TRUE(Gui().waitEvents.empty());
  EXPECT_TRUE(Gui().boxes.empty());
}

TEST(MessageSwapper, TheGlobalSwapperWaitsForTheMainWindow) {
  // Only meaningful while no test of this process has named the main window yet (each test
  // runs in a process of its own under CTest).
  if (GlobalMainWidget() == nullptr) {
    Gui().Clear();
    EXPECT_EQ(SwapMessageBoxCritical(QStringLiteral("early"), SwapButton::Ok), 0);
    EXPECT_FALSE(GetGlobalSwapper().isConnected());
    EXPECT_TRUE(Gui().boxes.empty());
  }
  paneltest::UseGlobalGui();
  Gui().Clear();
  Gui().answerQuestion = [](const QString&) { return SwapButton::No; };
  int answer = -1;
  OnWorkerThread([&] { answer = SwapMessageBoxQuestion(QStringLiteral("from a worker"), SwapButton::Yes | SwapButton::No); });
  EXPECT_EQ(answer, SwapButton::No);
  EXPECT_TRUE(GetGlobalSwapper().isConnected());
  EXPECT_EQ(SwapMessageBoxInformation(QStringLiteral("from the GUI"), SwapButton::Ok), SwapButton::Ok);
  EXPECT_EQ(Gui().boxes, (std::vector<QString>{"question: from a worker", "information: from the GUI"}));
  EXPECT_FALSE(Gui().offGuiThread);
}

TEST(MessageSwapper, WorkerRequestsAreAnsweredOnTheGuiThread) {
  MessageSwapper swapper;
  swapper.connectTo(&Gui(), Qt::BlockingQueuedConnection);
  EXPECT_TRUE(swapper.isConnected());
  Gui().Clear();
  Gui().answerCritical = [](const QString&) { return SwapButton::Cancel; };
  Gui().answerPassword = [] { return QStringLiteral("secret"); };
  Gui().answerCancel = [] { return true; };
  Gui().answerSettings = [](int* type, int* station, QString* name, QString* parameter) {
    *type = 2;
    *station = *station + 1;
    *name = *name + QStringLiteral("!");
    *parameter = QStringLiteral("3320");
    return true;
  };
  int critical = 0;
  QString password;
  bool passwordOk = false, cancel = false, settingsOk = false;
  int type = 0, station = 4;
  QString name = QStringLiteral("host"), parameter;
  std::atomic<bool> workerWaited{true};
  OnWorkerThread([&] {
    critical = swapper.messageBoxCritical(QStringLiteral("box"), SwapButton::Ok | SwapButton::Cancel);
    password = swapper.inputGetPassword(QStringLiteral("label"), QString(), &passwordOk);
    cancel = swapper.messageBoxWaitCancel();
    swapper.inputGetCommSettings(&type, &station, &name, &parameter, &settingsOk);
    swapper.messageBoxWait(QStringLiteral("first"), 100, QStringLiteral("title"), QStringLiteral("type"), false);
    swapper.messageBoxWaitModify(QStringLiteral("second"), 200, {}, {}, false);
    // Each request has been answered before the call returned.
    workerWaited = Gui().record == std::vector<QString>{"second"};
  });
  EXPECT_EQ(critical, SwapButton::Cancel);
  EXPECT_EQ(password, QStringLiteral("secret"));
  EXPECT_TRUE(passwordOk);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(settingsOk);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(station, 5);
  EXPECT_EQ(name, QStringLiteral("host!"));
  EXPECT_EQ(parameter, QStringLiteral("3320"));
  EXPECT_TRUE(workerWaited);
  EXPECT_EQ(Gui().titles, (std::vector<QString>{"title", "type"}));
  EXPECT_FALSE(Gui().offGuiThread);
}

TEST(MessageSwapper, RequestsOnTheGuiThreadAreAnsweredDirectly) {
  MessageSwapper swapper;
  swapper.connectTo(&Gui(), Qt::BlockingQueuedConnection);
  Gui().Clear();
  Gui().answerQuestion = [](const QString&) { return SwapButton::No; };
  // A blocking request from the GUI thread to itself would never be answered; it runs at once.
  EXPECT_EQ(swapper.messageBoxQuestion(QStringLiteral("q"), SwapButton::Yes | SwapButton::No), SwapButton::No);
  swapper.messageBoxWait(QStringLiteral("line"), 5, {}, {}, false);
  EXPECT_EQ(Gui().record, std::vector<QString>{"line"});
  bool ran = false;
  swapper.runOnGuiThread([&] { ran = QThread::currentThread() == Gui().thread(); });
  EXPECT_TRUE(ran);
  OnWorkerThread([&] { swapper.runOnGuiThread([&] { ran = QThread::currentThread() == Gui().thread(); }); });
  EXPECT_TRUE(ran);
}

TEST(MessageSwapper, EverySignalReachesItsSlot) {
  MessageSwapper swapper;
  swapper.connectTo(&Gui(), Qt::BlockingQueuedConnection);
  Gui().Clear();
  double d = 0;
  int i = 0;
  QString item, text;
  bool ok = false;
  const QString label = QStringLiteral("label");
  const QStringList items = {QStringLiteral("a"), QStringLiteral("b")};
  int box = 0;
  OnWorkerThread([&] {
    emit swapper.swapInputGetDouble(&d, &label, 1.5, 0, 10, 2, &ok);
    emit swapper.swapInputGetInt(&i, &label, 7, 0, 10, 1, &ok);
    emit swapper.swapInputGetItem(&item, &label, &items, 1, false, &ok);
    emit swapper.swapInputGetText(&text, &label, &label, &ok);
    emit swapper.swapMessageBoxWarning(&box, &label, SwapButton::Ok);
    emit swapper.swapMessageOutput(&label);
    emit swapper.swapMessageOutputModify(&label);
    emit swapper.swapMessageStatusBar(&label, 300);
  });
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(i, 8);
  EXPECT_EQ(item, QStringLiteral("b"));
  EXPECT_EQ(text, QStringLiteral("label!"));
  EXPECT_EQ(box, SwapButton::Ok);
  EXPECT_EQ(Gui().boxes, (std::vector<QString>{"warning: label", "output: label", "output modify: label", "status: label 300"}));
  EXPECT_FALSE(Gui().offGuiThread);
}
