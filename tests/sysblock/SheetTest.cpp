// The system-block sheet of the built plug-in, opened through ExcuteUserConfig with a host
// window, driven by a script that acts on each modal window as it comes up.
#include <dlfcn.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <deque>
#include <functional>

#include "SampleImages.h"
#include "support/TestPaths.h"
#include "sysblock/SystemBlockPlugin.h"

using sysblock_test::Bytes;

namespace {

// Runs steps one after the other from a timer, so that they also run inside the modal loops of
// the sheet and its message boxes. A step answers false while what it waits for is not there,
// however long that takes (a script that never finishes is ended by the test runner's own
// limit, not by a time of ours). Clicks are queued, so that a step never blocks in a modal loop
// it opened itself.
class ModalScript {
 public:
  using Step = std::function<bool()>;
  explicit ModalScript(std::initializer_list<Step> steps) : steps_(steps) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(5);
  }
  bool Finished() const { return steps_.empty(); }

 private:
  void Tick() {
    if (!steps_.empty() && steps_.front()()) steps_.pop_front();
  }

  std::deque<Step> steps_;
  QTimer timer_;
};

QDialog* Sheet() {
  QWidget* modal = QApplication::activeModalWidget();
  return (modal && modal->objectName() == QLatin1String("CSystemBlockDlg")) ? static_cast<QDialog*>(modal) : nullptr;
}
QMessageBox* ErrorBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
template <typename W>
W* Find(QWidget* root, const char* name) {
  W* w = root->findChild<W*>(QLatin1String(name));
  if (!w) qWarning("no control %s", name);
  return w;
}
// The control of the visible page (each page has its own "Defaults" button c5).
template <typename W>
W* OnPage(QDialog* sheet, const char* name) {
  return Find<W>(sheet->findChild<QTabWidget*>()->currentWidget(), name);
}
void Click(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }
void SelectTab(QDialog* sheet, int index) {
  QMetaObject::invokeMethod(sheet->findChild<QTabWidget*>(), "setCurrentIndex", Qt::QueuedConnection, Q_ARG(int, index));
}

}  // namespace

class SheetTest : public QObject {
  Q_OBJECT

 private:
  void* handle_ = nullptr;
  SysBlockSetLangFn setLang_ = nullptr;
  SysBlockSetPageDataFn setPage_ = nullptr;
  SysBlockGetPageDataFn getPage_ = nullptr;
  SysBlockExcuteUserConfigFn run_ = nullptr;
  QWidget host_;

  Bytes Page(int page) {
    const unsigned char* data = nullptr;
    int size = 0;
    getPage_(page, &data, &size);
    return data ? Bytes(data, data + size) : Bytes();
  }
  void SetPage(int page, const Bytes& bytes) { setPage_(page, bytes.empty() ? nullptr : bytes.data(), int(bytes.size())); }
  void SetAllPages(const std::vector<Bytes>& pages) {
    for (int i = 0; i < 10; ++i) SetPage(i, pages[i]);
  }
  // A project's pages that differ from the samples on every page.
  static std::vector<Bytes> ProjectPages() {
    std::vector<Bytes> pages = sysblock_test::ExpectedSamples();
    pages[0][9] = 42;                         // port 1 station
    pages[2] = Bytes(16, 0x33);               // no editor: must come back as it was
    pages[3][10] = 0x2C;                      // reset timeout 300
    pages[4] = Bytes(17, 0xFF);
    pages[4][0] = 3;
    pages[4][1] = 'p';
    pages[5][30] = 0;
    pages[6] = {1, 2, 3, 4};                  // no editor
    pages[7] = {};                            // no editor, empty
    pages[8] = {10, 20};
    return pages;
  }

 private slots:
  void initTestCase() {
    handle_ = dlopen((varn_test::StageDir() + "/Kvel/ZR50-TLMQV81/libcpupack.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle_, dlerror());
    setLang_ = reinterpret_cast<SysBlockSetLangFn>(dlsym(handle_, "SetLang"));
    setPage_ = reinterpret_cast<SysBlockSetPageDataFn>(dlsym(handle_, "SetPageData"));
    getPage_ = reinterpret_cast<SysBlockGetPageDataFn>(dlsym(handle_, "GetPageData"));
    run_ = reinterpret_cast<SysBlockExcuteUserConfigFn>(dlsym(handle_, "ExcuteUserConfig"));
    QVERIFY(setLang_ && setPage_ && getPage_ && run_);
    host_.resize(800, 600);
    host_.show();
  }

  void okStoresTheEditedFieldsAndKeepsThePagesWithoutEditor() {
    setLang_(1);
    SetAllPages(ProjectPages());
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    int languageChanges = 0;
    struct Counter : QObject {
      int* n;
      explicit Counter(int* count) : n(count) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LanguageChange) ++*n;
        return false;
      }
    } counter(&languageChanges);
    qApp->installEventFilter(&counter);

    QWidget* parent = nullptr;
    QString title, okText, station1;
    ModalScript script{[&] {
      QDialog* sheet = Sheet();
      if (!sheet) return false;
      parent = sheet->parentWidget();
      title = sheet->windowTitle();
      okText = Find<QPushButton>(sheet, "ok")->text();
      station1 = Find<QLineEdit>(sheet, "c30013")->text();
      Find<QLineEdit>(sheet, "c30005")->setText(QStringLiteral("77"));
      Find<QCheckBox>(sheet, "c30144")->setCheckState(Qt::Checked);  // force Q3.5 on
      Click(Find<QPushButton>(sheet, "ok"));
      return true;
    }};
    const SysBlockBool accepted = run_(&host_);
    qApp->removeEventFilter(&counter);
    QVERIFY(script.Finished());
    QCOMPARE(parent, &host_);
    QCOMPARE(title, QStringLiteral("System Block"));
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(station1, QStringLiteral("42"));  // the stored page is shown
    QCOMPARE(accepted, 1);

    std::vector<Bytes> expected = ProjectPages();
    expected[0][1] = 77;
    expected[9][3] = 0xDF;
    expected[9][11] = 0xDF;
    for (int page = 0; page < 10; ++page) QCOMPARE_EQ(Page(page), expected[page]);
    QCOMPARE(languageChanges, 0);
    QCOMPARE_EQ(std::string(std::setlocale(LC_ALL, nullptr)), locale);
  }

  void invalidEntryKeepsThePageAndCancelChangesNothing() {
    setLang_(1);
    SetAllPages(ProjectPages());
    QString boxTitle, boxText, focused;
    int boxIcon = 0, pageAfterBox = -1, boxes = 0;
    bool openAfterOk = false;
    ModalScript script{
        [&] {
          QDialog* sheet = Sheet();
          if (!sheet) return false;
          SelectTab(sheet, 2);
          return true;
        },
        [&] {
          QDialog* sheet = Sheet();
          if (!sheet || sheet->findChild<QTabWidget*>()->currentIndex() != 2) return false;
          Find<QLineEdit>(sheet, "c30042")->setText(QStringLiteral("1,000"));
          Find<QLineEdit>(sheet, "c30038")->setText(QStringLiteral("9"));
          SelectTab(sheet, 3);  // leaving the page checks it
          return true;
        },
        [&] {
          QMessageBox* box = ErrorBox();
          if (!box) return false;
          ++boxes;
          boxTitle = box->windowTitle();
          boxText = box->text();
          boxIcon = box->icon();
          Click(box->button(QMessageBox::Ok));
          return true;
        },
        [&] {
          // Back on the sheet once the box has closed and the focus went to the bad field.
          QDialog* sheet = Sheet();
          if (!sheet || !sheet->focusWidget() || sheet->focusWidget()->objectName() != QLatin1String("c30042")) {
            return false;
          }
          pageAfterBox = sheet->findChild<QTabWidget*>()->currentIndex();
          focused = sheet->focusWidget()->objectName();
          Click(Find<QPushButton>(sheet, "ok"));  // OK refuses as well
          return true;
        },
        [&] {
          QMessageBox* box = ErrorBox();
          if (!box) return false;
          ++boxes;
          Click(box->button(QMessageBox::Ok));
          return true;
        },
        [&] {
          QDialog* sheet = Sheet();
          if (!sheet) return false;
          openAfterOk = sheet->isVisible();
          Click(Find<QPushButton>(sheet, "cancel"));
          return true;
        }};
    const SysBlockBool accepted = run_(&host_);
    QVERIFY(script.Finished());
    QCOMPARE(boxes, 2);
    QCOMPARE(boxTitle, QStringLiteral("System Block"));
    QCOMPARE(boxText, QStringLiteral("Reset Timeout\nInput number out of range"));
    QCOMPARE(boxIcon, int(QMessageBox::Critical));
    QCOMPARE(pageAfterBox, 2);
    QCOMPARE(focused, QStringLiteral("c30042"));
    QVERIFY(openAfterOk);
    QCOMPARE(accepted, 0);
    const std::vector<Bytes> expected = ProjectPages();
    for (int page = 0; page < 10; ++page) QCOMPARE_EQ(Page(page), expected[page]);
  }

  void defaultsRestoreTheSamples() {
    setLang_(3);
    SetAllPages(ProjectPages());
    QString okText;
    ModalScript script{[&] {
                         QDialog* sheet = Sheet();
                         if (!sheet) return false;
                         okText = Find<QPushButton>(sheet, "cancel")->text();
                         Click(OnPage<QPushButton>(sheet, "c5"));  // port page 0
                         SelectTab(sheet, 2);
                         return true;
                       },
                       [&] {
                         QDialog* sheet = Sheet();
                         if (!sheet || sheet->findChild<QTabWidget*>()->currentIndex() != 2) return false;
                         Click(OnPage<QPushButton>(sheet, "c5"));  // CAN page
                         SelectTab(sheet, 3);
                         return true;
                       },
                       [&] {
                         QDialog* sheet = Sheet();
                         if (!sheet || sheet->findChild<QTabWidget*>()->currentIndex() != 3) return false;
                         Click(OnPage<QPushButton>(sheet, "c5"));  // password page
                         Click(Find<QPushButton>(sheet, "ok"));
                         return true;
                       }};
    QCOMPARE(run_(&host_), 1);
    QVERIFY(script.Finished());
    QCOMPARE(okText, QStringLiteral("Cancelar"));
    const std::vector<Bytes> project = ProjectPages();
    for (int page : {0, 3, 4}) QCOMPARE_EQ(Page(page), sysblock_test::ExpectedSamples()[page]);
    for (int page : {2, 5, 6, 7, 8}) QCOMPARE_EQ(Page(page), project[page]);
  }

  void storedInvalidPageIsReportedWhenTheSheetOpens() {
    setLang_(2);
    setLang_(4);  // ignored: Chinese stays
    std::vector<Bytes> pages = ProjectPages();
    pages[3][10] = 0xE8;  // reset timeout 1000
    pages[3][11] = 0x03;
    SetAllPages(pages);
    QString title, text;
    int pageShown = -1;
    ModalScript script{[&] {
                         QMessageBox* box = ErrorBox();
                         if (!box) return false;
                         title = box->windowTitle();
                         text = box->text();
                         Click(box->button(QMessageBox::Ok));
                         return true;
                       },
                       [&] {
                         QDialog* sheet = Sheet();
                         if (!sheet) return false;
                         pageShown = sheet->findChild<QTabWidget*>()->currentIndex();
                         Click(Find<QPushButton>(sheet, "cancel"));
                         return true;
                       }};
    QCOMPARE(run_(&host_), 0);
    QVERIFY(script.Finished());
    QCOMPARE(title, QStringLiteral("系统块"));
    QCOMPARE(text, QStringLiteral("超时重置时间\n输入数字超出范围"));
    QCOMPARE(pageShown, 2);
    for (int page = 0; page < 10; ++page) QCOMPARE_EQ(Page(page), pages[page]);
  }
};

QTEST_MAIN(SheetTest)
#include "SheetTest.moc"
