// What the VarnPanel window tests share: scripted answers in place of the dialogs, the fixture
// PLC types, the embedded translations, and mouse events sent straight to a widget.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "support/ModalWatch.h"
#include "support/TestPaths.h"
#include "ui/PanelPrompts.h"

namespace paneltest {

// Answers given in turn; every box shown is recorded.
class ScriptedPrompts : public Tovra::PanelPrompts {
 public:
  struct Shown {
    QString kind;  // "warning", "critical", "question"
    QString title;
    QString text;
  };
  std::vector<Shown> shown;
  std::deque<QMessageBox::StandardButton> answers;  // questions; Cancel when none is left
  std::deque<QString> fileNames;                     // open and save dialogs; cancelled when none
  std::deque<QString> items;                         // item dialogs; cancelled when none
  std::deque<QStringList> fileLists;                 // dialogs choosing several files; cancelled when none
  std::deque<QString> texts;                         // text inputs; cancelled when none
  QStringList lastItems;
  int lastItemCurrent = -1;
  QStringList textsAsked;  // the text each text input started from, in turn
  QList<QUrl> urls;
  QStringList dialogTitles;

  void Warning(QWidget*, const QString& title, const QString& text) override { shown.push_back({"warning", title, text}); }
  void Critical(QWidget*, const QString& title, const QString& text) override { shown.push_back({"critical", title, text}); }
  QMessageBox::StandardButton Question(QWidget*, const QString& title, const QString& text, QMessageBox::StandardButtons) override {
    shown.push_back({"question", title, text});
    return Take(answers, QMessageBox::Cancel);
  }
  // Runs when an open or save dialog is asked for, before it answers: a test's way to make a
  // command fail there.
  std::function<void()> onFileDialog;
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    if (onFileDialog) onFileDialog();
    return Take(fileNames, QString());
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    if (onFileDialog) onFileDialog();
    return Take(fileNames, QString());
  }
  QStringList OpenFileNames(QWidget*, const QString&, const QString&, const QString&) override {
    return Take(fileLists, QStringList());
  }
  bool Text(QWidget*, const QString&, const QString&, const QString& text, QString& answer) override {
    textsAsked.append(text);
    if (texts.empty()) return false;
    answer = Take(texts, QString());
    return true;
  }
  bool Item(QWidget*, const QString&, const QString&, const QStringList& list, int current, QString& answer) override {
    lastItems = list;
    lastItemCurrent = current;
    if (items.empty()) return false;
    answer = Take(items, QString());
    return true;
  }
  // Dialogs run through the prompts are answered in turn; without an answer they are rejected.
  std::deque<std::function<int(QDialog&)>> dialogs;
  int Exec(QDialog& dialog) override {
    dialogTitles.append(dialog.windowTitle());
    if (dialogs.empty()) return 0;
    const std::function<int(QDialog&)> answer = dialogs.front();
    dialogs.pop_front();
    return answer(dialog);
  }
  bool openUrlResult = true;  // whether the desktop had a handler
  bool OpenUrl(const QUrl& url) override {
    urls.append(url);
    return openUrlResult;
  }

  int Count(const QString& kind) const {
    int n = 0;
    for (const Shown& s : shown) n += s.kind == kind;
    return n;
  }

 private:
  template <class T>
  static T Take(std::deque<T>& queue, T none) {
    if (queue.empty()) return none;
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

// Answers the modal dialogs that code under test opens itself (QDialog::exec, the static
// QInputDialog and QMessageBox functions): each step runs on the next modal widget on screen
// and must close it. The steps wait in the event loops of the dialogs; nothing is timed.
class ModalScript : public QObject, public varn_test::ModalAnswerer {
 public:
  ModalScript() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  }
  ModalScript& Then(std::function<void(QWidget*)> step) {
    steps_.push_back(std::move(step));
    timer_.start();
    return *this;
  }
  bool Done() const { return steps_.empty(); }
  // A modal window is expected while a step waits for one.
  bool Expects() const override { return !steps_.empty(); }
  int Ran() const { return ran_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (steps_.empty()) {
      timer_.stop();
      return;
    }
    if (!modal || !modal->isVisible()) return;
    const std::function<void(QWidget*)> step = steps_.front();
    steps_.pop_front();
    ++ran_;
    step(modal);
  }

  QTimer timer_;
  std::deque<std::function<void(QWidget*)>> steps_;
  int ran_ = 0;
};

// A ModalScript step that takes the text of a message box and closes it.
inline std::function<void(QWidget*)> ReadMessageBox(QString& text) {
  return [&text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    text = box->text();
    box->accept();
  };
}

// The folder whose "Kvel" holds the fixture PLC types.
inline QString FixtureProgramFolder() { return QString::fromStdString(varn_test::FixturesDir()); }

// Copies a folder with everything in it.
inline bool CopyFolder(const QString& from, const QString& to) {
  QDir source(from);
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& entry : source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
    const QString target = to + u'/' + entry.fileName();
    if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
  }
  return true;
}

// The program's catalogue with the fixture types, English files, loaded once per process.
inline void LoadFixtureCatalogue() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  Tovra::GlobalEnvironment().LangSuffix = QStringLiteral("en_US");
  Tovra::GlobalCatalogue().Load(FixtureProgramFolder());
  Tovra::GlobalCatalogue().SelectConfigured();
}

// The fixture type whose memory areas the property widgets check addresses against: I and SM
// bits, V bytes, words and double words.
inline void SelectStandardFixtureType() {
  LoadFixtureCatalogue();
  Tovra::GlobalCatalogue().Select(QStringLiteral("FIX-STD"));
}

// The embedded translation of a locale, installed while the object lives, and its language the
// environment's, as the program sets both at start-up.
class InstalledTranslation {
 public:
  explicit InstalledTranslation(const QString& localeName) : language_(Tovra::GlobalEnvironment().Lang) {
    loaded_ = translator_.load(QStringLiteral(":/TovraLcd.lang.") + localeName + QStringLiteral(".qm"));
    if (loaded_) QCoreApplication::installTranslator(&translator_);
    Tovra::GlobalEnvironment().Lang = Tovra::LanguageOfLocaleName(localeName);
  }
  ~InstalledTranslation() { Tovra::GlobalEnvironment().Lang = language_; }
  InstalledTranslation(const InstalledTranslation&) = delete;
  InstalledTranslation& operator=(const InstalledTranslation&) = delete;
  bool Loaded() const { return loaded_; }

 private:
  QTranslator translator_;
  bool loaded_ = false;
  int32_t language_;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) { SendMouse(w, QEvent::MouseButtonPress, at, b, b); }
inline void Move(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
inline void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}

}  // namespace paneltest
