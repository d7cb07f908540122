// The PLC simulator for the panel tests of any test framework, inside the test program: it
// serves the transports its options name and is steered by command lines:
//   fault <drop|crc|code|index|delay|trickle|twice> <pack code in hex|any> <count> <delay ms>
//   clearfaults | clearlog | reset
//   status <byte> | ladder <0|1> | name <text> | password <text> | nopassword | packsize <n>
// Each is answered by "ok", or by a line that says what was wrong with it.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace paneltest {

// The simulator's state as the panel tests look at it.
struct PeerState {
  int Status = -1;
  bool Attached = false;
  bool Ladder = false;
  int Resets = -1;
  QByteArray Image;
};

class SimulatorPeer {
 public:
  // The simulator program's options (plcsim --help).
  explicit SimulatorPeer(const std::vector<std::string>& args);
  ~SimulatorPeer();
  SimulatorPeer(const SimulatorPeer&) = delete;
  SimulatorPeer& operator=(const SimulatorPeer&) = delete;

  // False when the options were refused or a transport could not be bound.
  bool Ready() const { return ready_; }
  std::string Ask(const std::string& command);
  std::vector<std::string> Log();
  // The requests of the log ("<- " lines), in hex without the direction mark.
  std::vector<std::string> Requests();
  PeerState State();

  uint16_t TcpPort = 0;
  std::string SerialPath;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  bool ready_ = false;
};

}  // namespace paneltest
