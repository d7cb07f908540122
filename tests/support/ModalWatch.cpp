// Installed with the application object of each window test program (see ModalWatch.h).
#include "ModalWatch.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace varn_test {

namespace {

int unexpected = 0;

// The window's kind, title and texts, as the failure names it.
QString Describe(QWidget* window) {
  QStringList texts;
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    texts << box->text();
  } else {
    for (QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>()) texts << edit->toPlainText();
  }
  texts.removeAll(QString());
  return QStringLiteral("%1 \"%2\": %3").arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle(),
                                             texts.join(QStringLiteral(" | ")).simplified());
}

// A modal window that runs its own event loop (exec) waits for an answer; one merely shown
// modally is the test's own to drive and close.
void Check(const QPointer<QWidget>& window, int shownAtLevel) {
  if (!window || !window->isVisible() || !window->isModal()) return;
  if (QThread::currentThread()->loopLevel() <= shownAtLevel) return;
  if (ModalAnswerer::AnyExpects()) return;
  ++unexpected;
  const QByteArray what = "a modal window ran that the test did not script: " + Describe(window).toUtf8();
  if (QTest::currentTestFunction()) {
    QTest::qFail(what.constData(), __FILE__, __LINE__);
  } else {
    qCritical("%s", what.constData());
  }
  // Escape, as the user closes it; a window that Escape does not close is rejected or closed.
  QTest::keyClick(window.data(), Qt::Key_Escape);
  if (!window || !window->isVisible()) return;
  if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
    dialog->reject();
  } else {
    window->close();
  }
}

class Watch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      // Looked at once the window's own event loop, if it runs one, has begun.
      const QPointer<QWidget> window(static_cast<QWidget*>(watched));
      const int level = QThread::currentThread()->loopLevel();
      QTimer::singleShot(0, window, [window, level] { Check(window, level); });
    }
    return false;
  }
};

void InstallWatch() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* watch = new Watch;
  watch->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(watch);
}

}  // namespace

int UnexpectedModalWindows() { return unexpected; }

}  // namespace varn_test

namespace {

void InstallModalWatch() { varn_test::InstallWatch(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallModalWatch)
