// VarnPanel's one download worker: a persistent thread that takes one panel image at a time
// and sends it to the PLC over the link port, asking the GUI its questions through its own
// swapper signals.
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <mutex>

#include "link/LcdExchange.h"
#include "link/LinkPort.h"
#include "link/MessageSwapper.h"

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;

class ThreadLcdWrite : public MessageSwapper {
  Q_OBJECT

 public:
  // A worker on the environment's port (made when missing). Accepted link settings of the
  // settings dialog are kept in the environment.
  ThreadLcdWrite();
  ThreadLcdWrite(PanelEnvironment& environment, LinkPort& port);
  ~ThreadLcdWrite() override;

  // Hands over a download, with the environment's link settings and the current PLC type as
  // they are now. False, changing nothing, while a download is pending or running.
  bool download(const QByteArray& image);
  bool download(const QByteArray& image, const LinkSettings& settings, const LinkPlcType& type);
  bool isBusy();
  // Ends the thread and waits for it; only while not busy.
  void stop();

 signals:
  // After each download: 0 when it completed, 1 when it failed or was cancelled.
  void jobFinished(int code);

 protected:
  void run() override;

 private:
  struct Job {
    QByteArray Image;
    LinkSettings Settings;
    LinkPlcType Type;
  };
  // Runs one download; 0 when it completed, 1 when it failed or was cancelled.
  int Perform(Job& job);
  // Keeps settings that the user accepted in the settings dialog in the environment.
  void KeepSettings(const LinkSettings& settings);

  PanelEnvironment& environment_;
  LinkPort& port_;
  Job job_;
  // The hand-over of a request; never held during a download.
  std::condition_variable jobCondition_;
  std::mutex jobMutex_;
  bool pending_ = false;
  bool busy_ = false;
};

} }  // namespace Tovra::VarnPanel
