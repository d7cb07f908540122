#include "app/QtWorkerUi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/MainFrame.h"
#include "env/Environment.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "views/DialogHelpers.h"
#include "views/GuiThread.h"
#include "views/MessageBox.h"
#include "views/ProgressRecord.h"

namespace Tovra { inline namespace VarnSoft {

MainFrameEvents::MainFrameEvents(MainFrame* frame, QtProgressSink* progress) : frame_(frame), progress_(progress) {}

void MainFrameEvents::OnGuiEvent(int32_t event, GuiDatum datum) {
  RunOnGuiThread([&] {
    if (progress_) progress_->Flush();
    // A worker's call that must run where the windows paint, such as making its result current.
    if (event == GuiEventCallOnGuiThread) {
      reinterpret_cast<GuiThreadCall*>(datum)->Run();
      return;
    }
    if (frame_) frame_->RouteGuiEvent(event, datum);
  });
}

QtProgressSink::QtProgressSink(MainFrame* frame) : frame_(frame), context_(std::make_unique<QObject>()) {
  clock_.start();
  timer_ = new QTimer(context_.get());
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { Deliver(false); });
}

// Deliveries still queued for the context are dropped with it.
QtProgressSink::~QtProgressSink() = default;

void QtProgressSink::ShowProgress(std::u16string_view text, int percent, int secondPercent) {
  if (coalescer_.AddProgress(text, percent, secondPercent)) Arrange();
}

void QtProgressSink::AppendOutputLine(std::u16string_view line) {
  if (coalescer_.AddLine(line)) Arrange();
}

void QtProgressSink::Arrange() {
  if (OnGuiThread()) {
    Deliver(false);
    return;
  }
  QMetaObject::invokeMethod(context_.get(), [this] { Deliver(false); }, Qt::QueuedConnection);
}

void QtProgressSink::Flush() { Deliver(true); }

void QtProgressSink::Deliver(bool force) {
  const uint32_t now = static_cast<uint32_t>(clock_.elapsed());
  if (!force) {
    if (const uint32_t wait = coalescer_.Due(now)) {
      if (!timer_->isActive()) timer_->start(static_cast<int>(wait));
      return;
    }
  }
  const ProgressBatch batch = coalescer_.Take(now);
  if (batch.Empty()) return;
  ++deliveries_;
  RunGuarded([&] {
    for (const std::u16string& line : batch.lines)
      if (frame_) frame_->RouteGuiEvent(GuiEventOutputLine, TextDatum(line.c_str()));
    if (batch.progress && frame_) {
      const ProgressRecord record{batch.progress->text.c_str(), static_cast<uint32_t>(std::max(batch.progress->percent, 0)),
                                  static_cast<uint32_t>(std::max(batch.progress->secondPercent, 0))};
      frame_->RouteCode(0x800E, ProgressDatum(&record));
    }
  });
}

void QtUserPrompts::ShowGathered() {
  if (progress_) RunOnGuiThread([this] { progress_->Flush(); });
}

bool QtUserPrompts::AskYesNo(std::u16string_view text, PromptIcon icon) {
  ShowGathered();
  return Tovra::AskYesNo(text, static_cast<int>(icon)) == IdYes;
}

PromptAnswer QtUserPrompts::AskYesNoCancel(std::u16string_view text) {
  ShowGathered();
  switch (Tovra::AskYesNoCancel(text)) {
    case IdYes: return PromptAnswer::Yes;
    case IdNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
  }
}

void QtUserPrompts::ShowMessage(std::u16string_view text, PromptIcon icon) {
  ShowGathered();
  ShowErrorBox(text, static_cast<int>(icon));
}

bool QtUserPrompts::AskPlcPassword(std::u16string& password) {
  ShowGathered();
  return AskPlcPasswordText(password);
}

void QtUserPrompts::ShowPlcInformation(std::span<const uint8_t> reply) {
  ShowGathered();
  // Read while online: the project list does not change then.
  const Environment& env = GetEnvironment();
  ShowPlcInfo(reply, env.ProjectList.empty() ? nullptr : env.ProjectList.back().plcType);
}

bool QtClipboard::Open() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

unsigned QtClipboard::RegisterFormat(std::u16string_view name) {
  if (name.empty()) return 0;
  const QString mime = QStringLiteral("application/x-") + QString::fromStdU16String(std::u16string(name)).toLower();
  for (size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == mime) return static_cast<unsigned>(i + 1);
  formats_.push_back(mime);
  return static_cast<unsigned>(formats_.size());
}

bool QtClipboard::PutText(std::u16string_view text) {
  // The core ends a clipboard text with a NUL, as the platform it came from stored it; other
  // programs here would paste that NUL as a character.
  text = text.substr(0, text.find(u'\0'));
  bool done = false;
  RunOnGuiThread([&] {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(std::u16string(text)));
    done = true;
  });
  return done;
}

bool QtClipboard::PutData(unsigned format, const std::vector<uint8_t>& data) {
  if (format == 0 || format > formats_.size()) return false;
  bool done = false;
  RunOnGuiThread([&] {
    auto* mime = new QMimeData;
    mime->setData(formats_[format - 1], QByteArray(reinterpret_cast<const char*>(data.data()),
                                                   static_cast<qsizetype>(data.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
    done = true;
  });
  return done;
}

bool QtClipboard::GetText(std::u16string& out) {
  bool found = false;
  RunOnGuiThread([&] {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return;
    out = mime->text().toStdU16String();
    found = true;
  });
  return found;
}

bool QtClipboard::GetData(unsigned format, std::vector<uint8_t>& out) {
  if (format == 0 || format > formats_.size()) return false;
  bool found = false;
  RunOnGuiThread([&] {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(formats_[format - 1])) return;
    const QByteArray bytes = mime->data(formats_[format - 1]);
    out.assign(bytes.begin(), bytes.end());
    found = true;
  });
  return found;
}

} }  // namespace Tovra::VarnSoft
