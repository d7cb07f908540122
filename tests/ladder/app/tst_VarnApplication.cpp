// The program's application object: an error that escapes a window's event handler is shown in
// the error box, and the program goes on.
#include <QtTest>

#include "app/VarnApplication.h"
#include "env/Exceptions.h"
#include "support/ModalScript.h"

using namespace Tovra;

namespace {

// A window whose key handler fails.
class FailingWidget : public QWidget {
 public:
  int handled = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++handled;
    if (event->key() == Qt::Key_F5) throw ExceptionLogicError();
    if (event->key() == Qt::Key_F6) throw std::runtime_error("bad_alloc-like failure");
  }
};

}  // namespace

class TestVarnApplication : public QObject {
  Q_OBJECT
 private slots:
  void anErrorInAnEventHandlerIsShownAndTheProgramGoesOn() {
    FailingWidget widget;
    varn_test::ModalScript script({IdOk, IdOk});
    QTest::keyClick(&widget, Qt::Key_F5);
    QTest::keyClick(&widget, Qt::Key_F6);
    QTest::keyClick(&widget, Qt::Key_A);
    QCOMPARE(widget.handled, 3);
    QCOMPARE(script.boxes.size(), size_t(2));
    QCOMPARE(script.boxes[0].text, QString("Logic Error"));
    QCOMPARE(script.boxes[1].text, QString("bad_alloc-like failure"));
  }
};

int main(int argc, char** argv) {
  VarnApplication application(argc, argv);
  TestVarnApplication test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_VarnApplication.moc"
