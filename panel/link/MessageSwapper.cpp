/*
 * Carries requests from worker threads to a GUI object and brings the answers back. connectTo
 * pairs each signal declared by MessageSwapper with the GUI slot of the same signature. Each
 * wrapper passes Ask pointers to its inputs and to caller-owned variables that the slot fills in.
 * Ask calls the slot in place on the GUI thread and emits the signal otherwise, so a blocking
 * queued connection makes the caller wait.
 */
#include "link/MessageSwapper.h"

#include <QMetaMethod>
#include <QMutex>
#include <atomic>
#include <utility>

namespace Tovra { inline namespace VarnPanel {

namespace {

template <typename... Args, size_t... I>
void InvokeDirect(const QMetaMethod& slot, QObject* target, const QList<QByteArray>& types, std::index_sequence<I...>,
                  Args&... args) {
  slot.invoke(target, Qt::DirectConnection, QGenericArgument(types[qsizetype(I)].constData(), &args)...);
}

// Atomic because start-up sets it on one thread while workers may read it through
// GetGlobalSwapper.
std::atomic<QObject*> globalMainWidget{nullptr};

}  // namespace

MessageSwapper::MessageSwapper() : QThread(nullptr) {}

void MessageSwapper::connectTo(QObject* gui, Qt::ConnectionType type) {
  if (gui == nullptr) return;
  const QMetaObject* own = &MessageSwapper::staticMetaObject;
  const QMetaObject* target = gui->metaObject();
  // Starting at methodOffset skips what QThread and QObject declare, so only the swap signals are
  // paired; a subclass's own signals are not, since the meta-object used here is fixed.
  for (int i = own->methodOffset(); i < own->methodCount(); ++i) {
    const QMetaMethod signal = own->method(i);
    if (signal.methodType() != QMetaMethod::Signal) continue;
    const int slot = target->indexOfSlot(signal.methodSignature().constData());
    if (slot >= 0) QObject::connect(this, signal, gui, target->method(slot), type);
  }
  // Marked connected even when no slot matched, so GetGlobalSwapper does not try again.
  gui_ = gui;
  connected_ = true;
}

bool MessageSwapper::OnGuiThread() const { return gui_ && gui_->thread() == QThread::currentThread(); }

template <typename... Params, typename... Args>
void MessageSwapper::Ask(void (MessageSwapper::*signal)(Params...), Args... args) {
  if (!connected_) return;
  // On the GUI thread, a blocking emit would wait on the very thread that is waiting, so the slot
  // is looked up by signature and invoked in place.
  if (OnGuiThread()) {
    const QMetaMethod method = QMetaMethod::fromSignal(signal);
    const QMetaObject* meta = gui_->metaObject();
    const int slot = meta->indexOfSlot(method.methodSignature().constData());
    if (slot >= 0) InvokeDirect(meta->method(slot), gui_.data(), method.parameterTypes(), std::index_sequence_for<Args...>{}, args...);
    return;
  }
  // If the GUI object is gone, its connections went with it, and the emit returns with the
  // caller's variables unchanged.
  emit(this->*signal)(args...);
}

void MessageSwapper::inputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok) {
  Ask(&MessageSwapper::swapInputGetCommSettings, type, station, name, parameter, ok);
}

QString MessageSwapper::inputGetPassword(const QString& label, const QString& text, bool* ok) {
  QString result;
  Ask(&MessageSwapper::swapInputGetPassword, &result, &label, &text, ok);
  return result;
}

int MessageSwapper::messageBoxCritical(const QString& text, int buttons) {
  // The member wrappers start the answer at the buttons passed, so an unanswered box with Ok
  // (0x400) returns 0x400, the same as a click on Ok.
  return askMessageBox(&MessageSwapper::swapMessageBoxCritical, text, buttons, buttons);
}

int MessageSwapper::messageBoxInformation(const QString& text, int buttons) {
  return askMessageBox(&MessageSwapper::swapMessageBoxInformation, text, buttons, buttons);
}

int MessageSwapper::messageBoxQuestion(const QString& text, int buttons) {
  return askMessageBox(&MessageSwapper::swapMessageBoxQuestion, text, buttons, buttons);
}

int MessageSwapper::askMessageBox(void (MessageSwapper::*signal)(int*, const QString*, int), const QString& text,
                                  int buttons, int answer) {
  Ask(signal, &answer, &text, buttons);
  return answer;
}

void MessageSwapper::messageBoxWait(const QString& text, int progress, const QString& title, const QString& type,
                                    bool record) {
  Ask(&MessageSwapper::swapMessageBoxWait, &text, progress, &title, &type, record);
}

void MessageSwapper::messageBoxWaitModify(const QString& text, int progress, const QString& title,
                                          const QString& type, bool record) {
  Ask(&MessageSwapper::swapMessageBoxWaitModify, &text, progress, &title, &type, record);
}

bool MessageSwapper::messageBoxWaitCancel() {
  bool result = false;
  Ask(&MessageSwapper::swapMessageBoxWaitCancel, &result);
  return result;
}

void MessageSwapper::runOnGuiThread(const std::function<void()>& task) {
  if (!connected_ || !gui_ || OnGuiThread()) {
    task();
    return;
  }
  // Always blocking, whatever type connectTo was given, so the task may refer to the caller's
  // locals.
  QMetaObject::invokeMethod(gui_.data(), task, Qt::BlockingQueuedConnection);
}

QObject* GlobalMainWidget() { return globalMainWidget.load(); }

void SetGlobalMainWidget(QObject* window) { globalMainWidget.store(window); }

MessageSwapper& GetGlobalSwapper() {
  static MessageSwapper swapper;
  static QMutex connecting;
  QMutexLocker lock(&connecting);
  // Retried on every call until the main widget is set; the mutex keeps two callers from both
  // connecting, which would pair every signal twice.
  if (!swapper.isConnected()) swapper.connectTo(GlobalMainWidget(), Qt::BlockingQueuedConnection);
  return swapper;
}

int SwapMessageBoxCritical(const QString& text, int buttons) {
  // Starts the answer at 0 rather than at the buttons, so an unanswered box reads as no button at
  // all.
  return GetGlobalSwapper().askMessageBox(&MessageSwapper::swapMessageBoxCritical, text, buttons, 0);
}

int SwapMessageBoxInformation(const QString& text, int buttons) {
  return GetGlobalSwapper().askMessageBox(&MessageSwapper::swapMessageBoxInformation, text, buttons, 0);
}

int SwapMessageBoxQuestion(const QString& text, int buttons) {
  return GetGlobalSwapper().askMessageBox(&MessageSwapper::swapMessageBoxQuestion, text, buttons, 0);
}

} }  // namespace Tovra::VarnPanel
