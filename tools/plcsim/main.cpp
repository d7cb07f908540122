// plcsim: the PLC simulator program.
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <thread>

#include "SimOptions.h"
#include "platform/fdio/FdIo.h"

namespace {

// Written only by OnSignal and polled by main's wait loop; a volatile sig_atomic_t is the type a
// signal handler may set.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  plcsim::SimConfig config;
  std::string error;
  // The arguments after the program name; a parse error prints the message and the usage and exits
  // with 2, the same code a bad configuration or log file gets below.
  if (!plcsim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
    std::cerr << "plcsim: " << error << "\n\n" << plcsim::SimUsage();
    return 2;
  }
  if (config.Help) {
    std::cout << plcsim::SimUsage();
    return 0;
  }
  try {
    plcsim::PlcSimulator simulator;
    if (!plcsim::ApplySimConfig(config, simulator, error)) {
      std::cerr << "plcsim: " << error << "\n";
      return 2;
    }
    int logFile = -1;
    if (config.LogFile) {
      if (*config.LogFile == "-") {
        simulator.SetLogSink([](const std::string& line) { std::cerr << line << '\n'; });
      } else {
        // The log shows every frame of the PLC's program and data: a new one is the user's alone.
        logFile = ::open(config.LogFile->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (logFile < 0) {
          std::cerr << "plcsim: cannot open the log file " << *config.LogFile << ": " << std::strerror(errno) << "\n";
          return 2;
        }
        // The lambda holds the descriptor by value, so the file must stay open until the sink is
        // cleared at shutdown.
        simulator.SetLogSink([logFile](const std::string& line) {
          const std::string text = line + '\n';
          plat::WriteAll(logFile, reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1);
        });
      }
    }
    // The handler only sets the flag; the main thread's loop sees it within about 50 ms and shuts
    // down from there.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    plcsim::SimServer server(simulator);
    // A transport that cannot be bound exits with 1, not 2, and nothing is served.
    if (!server.Start(config.Server, &error)) {
      std::cerr << "plcsim: " << error << "\n";
      return 1;
    }
    for (const std::string& pipe : config.Server.Pipes) std::cerr << "plcsim: pipe " << pipe << "\n";
    // The ports printed are the bound ones, so a requested port 0 shows the port actually chosen.
    if (config.Server.TcpPort) std::cerr << "plcsim: tcp " << config.Server.TcpAddress << ":" << server.TcpPort() << "\n";
    if (config.Server.UdpPort) std::cerr << "plcsim: udp " << config.Server.UdpAddress << ":" << server.UdpPort() << "\n";
    if (!server.SerialPath().empty()) std::cerr << "plcsim: serial " << server.SerialPath() << "\n";
    if (config.Server.Can) std::cerr << "plcsim: can " << config.Server.Can->Plugin << ":" << config.Server.Can->Device << "\n";
    // Written to standard output and flushed only after every transport is bound, so a parent can
    // wait for this line before connecting.
    std::cout << "ready" << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Order matters: the server stops first, then the sink is cleared, and only then is the log
    // file closed, so no line is written to a closed descriptor.
    server.Stop();
    simulator.SetLogSink(nullptr);
    plat::CloseFd(logFile);
    return 0;
  } catch (const std::exception& e) {
    // Exit code 1 also covers an exception from building the simulator, applying the configuration
    // or starting the server.
    std::cerr << "plcsim: " << e.what() << "\n";
    return 1;
  }
}
