#include "platform/canbus/CanBus.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QVariant>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Received frames kept for a slow reader; beyond it the oldest go.
constexpr size_t kQueueLimit = 8192;

// The one thread with a Qt event loop that owns every bus device of the process. When the
// program has a Qt application already, a QThread serves; otherwise the thread creates the
// process's core application object itself.
// The virtual bus reports every connection as information; QT_LOGGING_RULES can still bring
// it back.
void QuietBusDebugOutput() {
  QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus*.debug=false\nqt.canbus*.info=false"));
}

class LoopThread {
 public:
  // Never destroyed: the ports of static objects may still close their buses at exit.
  static LoopThread& Get() {
    static LoopThread* loop = new LoopThread;
    return *loop;
  }

  // Runs task on the loop thread; with wait, returns after it ran.
  // After Stop the task is dropped: only exit-time clean-up comes that late.
  void Run(std::function<void()> task, bool wait) {
    std::unique_lock lock(stopMutex_);
    if (stopped_) return;
    lock.unlock();
    if (QThread::currentThread() == context_->thread()) {
      task();
      return;
    }
    QMetaObject::invokeMethod(context_, std::move(task),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
  }

  // Ends the loop. Qt's own process-wide objects behind the devices (the virtual bus's
  // server) are destroyed at exit by the main thread; the loop must be gone by then, so Stop
  // is also registered to run at exit once the first device has connected (exit handlers
  // run in the reverse order of their registration).
  void Stop() {
    std::lock_guard lock(stopMutex_);
    if (stopped_) return;
    stopped_ = true;
    if (qthread_) {
      QMetaObject::invokeMethod(context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
      qthread_->quit();
      qthread_->wait();
      delete qthread_;
      qthread_ = nullptr;
    } else if (own_.joinable()) {
      QMetaObject::invokeMethod(context_, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
      own_.join();
    }
  }

  void StopAtExit() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit([] { LoopThread::Get().Stop(); }); });
  }

 private:
  LoopThread() {
    if (QCoreApplication::instance()) {
      QuietBusDebugOutput();
      qthread_ = new QThread;
      qthread_->setObjectName(QStringLiteral("can-bus"));
      qthread_->start();
      context_ = new QObject;
      context_->moveToThread(qthread_);
      return;
    }
    std::promise<QObject*> ready;
    own_ = std::thread([&ready] {
      static int argc = 1;
      static char name[] = "varn-can";
      static char* argv[] = {name, nullptr};
      // This thread is the only one of the process that uses Qt: Qt's warning that the
      // application object lives outside the main thread does not apply.
      const QtMessageHandler previous = qInstallMessageHandler(
          [](QtMsgType, const QMessageLogContext&, const QString&) {});
      QCoreApplication app(argc, argv);
      qInstallMessageHandler(previous);
      QuietBusDebugOutput();
      QObject context;
      ready.set_value(&context);
      app.exec();
    });
    context_ = ready.get_future().get();
  }

  std::mutex stopMutex_;
  bool stopped_ = false;
  QThread* qthread_ = nullptr;
  std::thread own_;
  QObject* context_ = nullptr;
};

std::mutex routeMutex;
bool routeSet = false;
CanBusRoute& Route() {
  static auto* route = new CanBusRoute;
  return *route;
}

}  // namespace

struct CanChannel::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<CanMessage> queue;
  std::function<void(const CanMessage&)> receiver;
  int pending = 0;
  bool connected = false;
  bool failed = false;
  std::string error;
  QCanBusDevice* device = nullptr;  // touched on the loop thread only
};

CanBusRoute GetCanBusRoute() {
  std::lock_guard lock(routeMutex);
  if (!routeSet) {
    Route() = {"socketcan", "can{n}"};
    if (const char* env = std::getenv("VARN_CAN_BUS")) {
      const std::string text = env;
      const size_t colon = text.find(':');
      if (colon != std::string::npos && colon > 0 && colon + 1 < text.size()) {
        Route() = {text.substr(0, colon), text.substr(colon + 1)};
      }
    }
    routeSet = true;
  }
  return Route();
}

void SetCanBusRoute(const CanBusRoute& newRoute) {
  std::lock_guard lock(routeMutex);
  Route() = newRoute;
  routeSet = true;
}

CanBusRoute ResolveCanBus(int n) {
  CanBusRoute r = GetCanBusRoute();
  const std::string number = std::to_string(n);
  for (size_t at = r.Device.find("{n}"); at != std::string::npos; at = r.Device.find("{n}", at)) {
    r.Device.replace(at, 3, number);
    at += number.size();
  }
  return r;
}

std::vector<CanBusDevice> ListCanBusDevices(const std::string& plugin) {
  std::vector<CanBusDevice> devices;
  LoopThread::Get().Run(
      [&] {
        for (const QCanBusDeviceInfo& info : QCanBus::instance()->availableDevices(QString::fromStdString(plugin))) {
          devices.push_back({info.name().toStdString(), info.description().toStdString()});
        }
      },
      true);
  return devices;
}

CanChannel::CanChannel(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<CanChannel> CanChannel::Open(const CanBusRoute& where, int bitRate,
                                             std::string* error, int connectTimeoutMs) {
  auto state = std::make_shared<State>();
  LoopThread& loop = LoopThread::Get();
  loop.Run(
      [state, where, bitRate] {
        QString why;
        QCanBusDevice* device = QCanBus::instance()->createDevice(
            QString::fromStdString(where.Plugin), QString::fromStdString(where.Device), &why);
        std::unique_lock lock(state->mutex);
        if (!device) {
          state->failed = true;
          state->error = why.isEmpty() ? "no such CAN plugin" : why.toStdString();
          return;
        }
        state->device = device;
        lock.unlock();
        QObject::connect(device, &QCanBusDevice::framesReceived, device, [state, device] {
          const QList<QCanBusFrame> frames = device->readAllFrames();
          std::vector<CanMessage> handed;
          std::unique_lock guard(state->mutex);
          for (const QCanBusFrame& f : frames) {
            if (!f.isValid() || (f.frameType() != QCanBusFrame::DataFrame &&
                                 f.frameType() != QCanBusFrame::RemoteRequestFrame)) {
              continue;
            }
            CanMessage m;
            m.Id = f.frameId();
            m.Extended = f.hasExtendedFrameFormat();
            m.Remote = f.frameType() == QCanBusFrame::RemoteRequestFrame;
            const QByteArray payload = f.payload();
            m.Length = uint8_t(std::min<qsizetype>(payload.size(), 8));
            std::copy_n(payload.constData(), m.Length, m.Data);
            if (state->receiver) {
              handed.push_back(m);
              continue;
            }
            if (state->queue.size() >= kQueueLimit) state->queue.pop_front();
            state->queue.push_back(m);
          }
          state->changed.notify_all();
          const auto receiver = state->receiver;
          guard.unlock();
          for (const CanMessage& m : handed) receiver(m);
        });
        QObject::connect(device, &QCanBusDevice::stateChanged, device,
                         [state](QCanBusDevice::CanBusDeviceState s) {
                           std::lock_guard guard(state->mutex);
                           state->connected = s == QCanBusDevice::ConnectedState;
                           if (s == QCanBusDevice::UnconnectedState) state->failed = true;
                           state->changed.notify_all();
                         });
        QObject::connect(device, &QCanBusDevice::errorOccurred, device,
                         [state, device](QCanBusDevice::CanBusError e) {
                           if (e != QCanBusDevice::ConnectionError) return;
                           std::lock_guard guard(state->mutex);
                           state->failed = true;
                           state->error = device->errorString().toStdString();
                           state->changed.notify_all();
                         });
        if (bitRate > 0 && where.Plugin == "socketcan") {
          device->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant(bitRate));
        }
        if (!device->connectDevice()) {
          std::lock_guard guard(state->mutex);
          state->failed = true;
          state->error = device->errorString().toStdString();
          state->changed.notify_all();
        }
      },
      true);
  std::unique_lock lock(state->mutex);
  state->changed.wait_for(lock, std::chrono::milliseconds(connectTimeoutMs),
                          [&] { return state->connected || state->failed; });
  const bool ok = state->connected && !state->failed;
  if (ok) loop.StopAtExit();
  if (!ok && error) *error = state->error.empty() ? "CAN bus not reached" : state->error;
  lock.unlock();
  auto channel = std::unique_ptr<CanChannel>(new CanChannel(state));
  if (!ok) return nullptr;  // the destructor of channel releases the device
  return channel;
}

CanChannel::~CanChannel() {
  auto state = state_;
  LoopThread::Get().Run(
      [state] {
        QCanBusDevice* device = nullptr;
        {
          std::lock_guard guard(state->mutex);
          std::swap(device, state->device);
          state->connected = false;
        }
        if (device) {
          QObject::disconnect(device, nullptr, nullptr, nullptr);
          device->disconnectDevice();
          delete device;
        }
      },
      true);
}

bool CanChannel::Connected() const {
  std::lock_guard guard(state_->mutex);
  return state_->connected && !state_->failed;
}

bool CanChannel::Write(const CanMessage& message) {
  {
    std::lock_guard guard(state_->mutex);
    if (!state_->connected || state_->failed) return false;
    ++state_->pending;
  }
  QCanBusFrame frame(message.Id, QByteArray(reinterpret_cast<const char*>(message.Data),
                                            std::min<int>(message.Length, 8)));
  frame.setExtendedFrameFormat(message.Extended);
  if (message.Remote) frame.setFrameType(QCanBusFrame::RemoteRequestFrame);
  auto state = state_;
  LoopThread::Get().Run(
      [state, frame] {
        QCanBusDevice* device;
        {
          std::lock_guard guard(state->mutex);
          device = state->device;
        }
        const bool sent = device && device->writeFrame(frame);
        std::lock_guard guard(state->mutex);
        --state->pending;
        if (!sent) state->failed = true;
        state->changed.notify_all();
      },
      false);
  return true;
}

bool CanChannel::WaitWritten(int timeoutMs) {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                           [&] { return state_->pending == 0; });
  return state_->pending == 0 && !state_->failed;
}

size_t CanChannel::Read(CanMessage* out, size_t max, int timeoutMs) {
  if (max == 0) return 0;
  std::unique_lock lock(state_->mutex);
  state_->changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                           [&] { return !state_->queue.empty(); });
  size_t n = 0;
  while (n < max && !state_->queue.empty()) {
    out[n++] = state_->queue.front();
    state_->queue.pop_front();
  }
  return n;
}

bool CanChannel::WaitId(uint32_t id, int timeoutMs) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(
      lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [&] {
        return std::any_of(state_->queue.begin(), state_->queue.end(),
                           [id](const CanMessage& m) { return m.Id == id; });
      });
}

bool CanChannel::ReadId(uint32_t id, CanMessage& out, int timeoutMs) {
  std::unique_lock lock(state_->mutex);
  auto match = [id](const CanMessage& m) { return m.Id == id; };
  std::deque<CanMessage>::iterator it;
  const bool found = state_->changed.wait_for(
      lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [&] {
        it = std::find_if(state_->queue.begin(), state_->queue.end(), match);
        return it != state_->queue.end();
      });
  if (!found) return false;
  out = *it;
  state_->queue.erase(it);
  return true;
}

void CanChannel::SetReceiver(std::function<void(const CanMessage&)> receiver) {
  std::lock_guard guard(state_->mutex);
  state_->receiver = std::move(receiver);
}

void CanChannel::Clear() {
  std::lock_guard guard(state_->mutex);
  state_->queue.clear();
}

}  // namespace plat
