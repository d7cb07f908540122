// The main frame as the window tests drive it: over the test's project files, with the windows
// the test installs, the model's events routed to it and its dialogs owned by it, shown and
// active; taken down with the routing when the test ends.
#pragma once

#include <QApplication>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "app/QtWorkerUi.h"
#include "env/Environment.h"
#include "env/GuiEvents.h"
#include "views/MessageBox.h"

namespace varn_test {

class ShownMainFrame {
 public:
  ShownMainFrame() = default;
  ShownMainFrame(const ShownMainFrame&) = delete;
  ShownMainFrame& operator=(const ShownMainFrame&) = delete;
  ~ShownMainFrame() { Close(); }

  // Makes the frame over `files`, lets `install` put in its windows, and shows it; false when it
  // does not become the active window.
  bool Show(Tovra::ProjectFiles& files, const std::function<void(Tovra::MainFrame&)>& install) {
    frame_ = std::make_unique<Tovra::MainFrame>(Tovra::GetEnvironment(), files);
    install(*frame_);
    events_ = std::make_unique<Tovra::MainFrameEvents>(frame_.get());
    Tovra::SetGuiEventReceiver(events_.get());
    Tovra::SetDialogOwner(frame_.get());
    frame_->show();
    QApplication::setActiveWindow(frame_.get());
    return QTest::qWaitForWindowActive(frame_.get());
  }
  void Close() {
    Tovra::SetGuiEventReceiver(nullptr);
    Tovra::SetDialogOwner(nullptr);
    events_.reset();
    frame_.reset();
  }

  Tovra::MainFrame* get() const { return frame_.get(); }
  Tovra::MainFrame* operator->() const { return frame_.get(); }
  Tovra::MainFrame& operator*() const { return *frame_; }

 private:
  std::unique_ptr<Tovra::MainFrame> frame_;
  std::unique_ptr<Tovra::MainFrameEvents> events_;
};

}  // namespace varn_test
