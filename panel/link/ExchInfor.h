// The progress reporter of one download: every packet of the current step becomes a line of
// the wait box, with the progress of the whole download in per mille.
#pragma once

#include <QString>
#include <cstdint>

namespace Tovra { inline namespace VarnPanel {

class ExceptionError;
class MessageSwapper;

class ExchInfor {
 public:
  explicit ExchInfor(MessageSwapper& swapper) : swapper_(swapper) {}
  virtual ~ExchInfor() = default;

  // A new step with its translated name and progress range; the packet numbers stay.
  void setStep(const QString& text, int32_t from, int32_t to);

  // A new line for the packet, at the progress before it.
  virtual void packetStarted(int32_t index, int32_t count);
  // The packet's line again, with the error in red, at the progress before it.
  virtual void packetFailed(int32_t index, int32_t count, const ExceptionError& error);
  // The packet's line again, at the progress after it.
  virtual void packetDone(int32_t index, int32_t count);
  // The step text, with " [i/n]" once a packet was reported.
  virtual QString stepText() const;

  // Whether the user pressed Cancel in the wait box.
  bool cancelRequested();
  MessageSwapper& Swapper() { return swapper_; }

  // The progress when `done` packets of `count` have gone.
  int32_t Progress(int32_t done, int32_t count) const;

 private:
  void Store(int32_t index, int32_t count);

  int32_t from_ = 0;
  int32_t to_ = 0;
  int32_t index_ = -1;
  int32_t count_ = -1;
  QString text_;
  MessageSwapper& swapper_;
};

} }  // namespace Tovra::VarnPanel
