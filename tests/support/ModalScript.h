// Answers the program's modal message boxes and file dialogs in widget tests: while it lives, each
// box that opens is recorded (caption, text, buttons) and closed with the next scripted answer; a
// file dialog goes to the scripted handler. Runs inside the dialogs' own event loops, so the code
// under test runs unchanged.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QPointer>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "support/BoundedWait.h"
#include "support/ModalWatch.h"
#include "views/MessageBox.h"

namespace varn_test {

struct SeenBox {
  QString caption;
  QString text;
  QStringList buttons;  // texts, in the order OK, Yes, No, Cancel
  QPixmap icon;
};

class ModalScript : public QObject, public ModalAnswerer {
 public:
  // answers: button ids (1 OK, 6 Yes, 7 No, 2 Cancel) for the boxes in the order they open; 0
  // closes a box with Escape. Boxes beyond the script are closed with Escape.
  explicit ModalScript(std::deque<int> answers = {}) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  // Called with each file dialog that opens; it must accept or reject it.
  std::function<void(QFileDialog*)> onFileDialog = [](QFileDialog* dialog) { dialog->reject(); };
  // Called with any other modal dialog; it must close it.
  std::function<void(QDialog*)> onOtherDialog = [](QDialog* dialog) { dialog->reject(); };
  // Called with each message box as it is seen, before it is answered.
  std::function<void(const SeenBox&)> onBox;

  std::vector<SeenBox> boxes;
  int fileDialogs = 0;

  // Every modal window that runs while the script lives is its to answer.
  bool Expects() const override { return true; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == handled_) return;
    handled_ = modal;
    if (auto* box = qobject_cast<Tovra::MessageBoxDialog*>(modal)) {
      SeenBox seen{box->windowTitle(), box->TextControl()->toPlainText(), {}, {}};
      for (int id : {Tovra::IdOk, Tovra::IdYes, Tovra::IdNo, Tovra::IdCancel})
        if (QPushButton* b = box->Button(id)) seen.buttons << b->text();
      boxes.push_back(seen);
      if (onBox) onBox(seen);
      const int answer = answers_.empty() ? 0 : answers_.front();
      if (!answers_.empty()) answers_.pop_front();
      if (QPushButton* button = answer ? box->Button(answer) : nullptr) {
        button->click();
      } else {
        box->reject();
      }
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      ++fileDialogs;
      onFileDialog(files);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      onOtherDialog(dialog);
    }
  }

  std::deque<int> answers_;
  QTimer timer_;
  QPointer<QWidget> handled_;
};

// Runs the event loop until the condition holds or the wait limit has passed; whether it held.
// The caller asserts on it, naming what it waited for.
template <class F>
[[nodiscard]] bool ProcessEventsUntil(F&& condition, std::chrono::milliseconds limit = kWaitLimit) {
  return PollUntil(
      condition, [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20); },
      limit);
}

// Lets the script answer each other dialog of type T with the action. The action runs outside
// the script's poll, so it may open boxes of its own, which the script then answers.
template <class T>
void AnswerDialogsWith(ModalScript& script, std::function<void(T*)> action) {
  script.onOtherDialog = [action](QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(0, dialog, [guard, action] {
      if (auto* d = qobject_cast<T*>(guard.data())) action(d);
    });
  };
}

// Runs the work on a worker thread while the GUI thread serves the windows it asks for. Work
// that does not end (a window it waits for that never closes) ends the test program.
inline void RunOnWorker(const std::function<void()>& work,
                        const std::source_location& where = std::source_location::current()) {
  BlockGuard guard("the work on the worker thread to end", kWaitLimit, where);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  worker.join();
}

}  // namespace varn_test
