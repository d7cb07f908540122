// Requests of worker code to the GUI thread: each is a signal whose arguments point at the
// request's inputs and at the caller's variables that receive the answer. The signals are
// connected to the slots of the same signatures on the main window, normally with a blocking
// queued connection, so the requesting thread waits until the GUI thread has answered.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

namespace Tovra { inline namespace VarnPanel {

// The standard buttons of the message boxes, as Qt numbers them.
namespace SwapButton {
constexpr int None = 0;
constexpr int Ok = 0x400;
constexpr int Yes = 0x4000;
constexpr int No = 0x10000;
constexpr int Cancel = 0x400000;
}  // namespace SwapButton

class MessageSwapper : public QThread {
  Q_OBJECT

 public:
  MessageSwapper();

  // Connects every signal to the slot of the same signature on the GUI object; without one
  // nothing happens and the swapper stays unconnected. Never disconnected.
  void connectTo(QObject* gui, Qt::ConnectionType type);
  bool isConnected() const { return connected_; }

  // Each wrapper asks once and returns when the GUI has answered. Unconnected, it returns
  // the answer's starting value at once. Asked on the GUI thread itself, the slot runs
  // directly: a blocking request from there could never be answered.
  void inputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok);
  QString inputGetPassword(const QString& label, const QString& text, bool* ok);
  int messageBoxCritical(const QString& text, int buttons);
  int messageBoxInformation(const QString& text, int buttons);
  int messageBoxQuestion(const QString& text, int buttons);
  void messageBoxWait(const QString& text, int progress, const QString& title, const QString& type, bool record);
  void messageBoxWaitModify(const QString& text, int progress, const QString& title, const QString& type,
                            bool record);
  bool messageBoxWaitCancel();
  // The message box of one of the box signals; the answer starts as `answer`.
  int askMessageBox(void (MessageSwapper::*signal)(int*, const QString*, int), const QString& text, int buttons,
                    int answer);
  // Runs the task on the GUI thread and returns when it ran; unconnected, on the caller's thread.
  void runOnGuiThread(const std::function<void()>& task);

 signals:
  void swapInputGetDouble(double* result, const QString* label, double value, double min, double max, int decimals,
                          bool* ok);
  void swapInputGetInt(int* result, const QString* label, int value, int min, int max, int step, bool* ok);
  void swapInputGetItem(QString* result, const QString* label, const QStringList* items, int current, bool editable,
                        bool* ok);
  void swapInputGetText(QString* result, const QString* label, const QString* text, bool* ok);
  void swapInputGetPassword(QString* result, const QString* label, const QString* password, bool* ok);
  void swapInputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok);
  void swapMessageBoxCritical(int* result, const QString* text, int button);
  void swapMessageBoxInformation(int* result, const QString* text, int button);
  void swapMessageBoxQuestion(int* result, const QString* text, int button);
  void swapMessageBoxWarning(int* result, const QString* text, int button);
  void swapMessageOutput(const QString* text);
  void swapMessageOutputModify(const QString* text);
  void swapMessageStatusBar(const QString* text, int progress);
  void swapMessageBoxWait(const QString* text, int progress, const QString* title, const QString* type, bool record);
  void swapMessageBoxWaitModify(const QString* text, int progress, const QString* title, const QString* type,
                                bool record);
  void swapMessageBoxWaitCancel(bool* result);

 private:
  template <typename... Params, typename... Args>
  void Ask(void (MessageSwapper::*signal)(Params...), Args... args);
  bool OnGuiThread() const;

  bool connected_ = false;
  QPointer<QObject> gui_;
};

// The main window, which the process-wide swapper answers to; null until start-up sets it.
QObject* GlobalMainWidget();
void SetGlobalMainWidget(QObject* window);

// The process-wide swapper for code without a worker at hand: made on first use, connected to
// the main window with a blocking queued connection as soon as there is one.
MessageSwapper& GetGlobalSwapper();
// Message boxes through the global swapper; the answer is 0 when nobody answers.
int SwapMessageBoxCritical(const QString& text, int buttons);
int SwapMessageBoxInformation(const QString& text, int buttons);
int SwapMessageBoxQuestion(const QString& text, int buttons);

} }  // namespace Tovra::VarnPanel
