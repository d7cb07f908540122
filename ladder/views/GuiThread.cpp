/*
 * Decides whether the caller is on the GUI thread and turns the exception being handled into
 * error-box text. Work runs at once under a catch-all guard, or from another thread it is queued
 * to the application object with a blocking connection.
 */
#include "views/GuiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

#include "env/ExceptionBase.h"
#include "views/MessageBox.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

std::u16string CaughtErrorText() {
  try {
    // Rethrowing the active exception sorts it by type; called outside a catch block this would
    // call std::terminate.
    throw;
  } catch (const ExceptionError& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what()).toStdU16String();
  } catch (...) {
    return UiText("UnknownError").toStdU16String();
  }
}

void ShowCaughtError() { ShowErrorBox(CaughtErrorText(), 16); }

void RunGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    ShowCaughtError();
  }
}

void RunOnGuiThread(const std::function<void()>& work) {
  if (OnGuiThread()) {
    RunGuarded(work);
    return;
  }
  // Capturing `work` by reference holds because the blocking connection keeps the caller waiting
  // until the lambda has run.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&work] { RunGuarded(work); }, Qt::BlockingQueuedConnection);
}

} }  // namespace Tovra::VarnSoft
