// The PLC simulator as a process of its own, steered through its standard input, for the panel
// tests of any test framework. VarnPanel and the simulator (built on VarnSoft's core) cannot
// share a process.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"

extern char** environ;

namespace paneltest {

// The simulator program's state as it reports it.
struct PeerState {
  int Status = -1;
  bool Attached = false;
  bool Ladder = false;
  int Resets = -1;
  QByteArray Image;
};

class SimPeerProcess {
 public:
  explicit SimPeerProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = varn_test::BinDir() + "/panel_sim_peer";
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
    for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) {
      if (line.rfind("tcp ", 0) == 0) TcpPort = uint16_t(std::stoi(line.substr(4)));
      if (line.rfind("serial ", 0) == 0) SerialPath = line.substr(7);
      if (line == "ready") {
        ready_ = true;
        break;
      }
    }
  }
  ~SimPeerProcess() {
    if (to_) {
      std::fputs("quit\n", to_);
      std::fclose(to_);
    }
    if (from_) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Ready() const { return ready_; }

  std::string Ask(const std::string& command) {
    std::fputs((command + "\n").c_str(), to_);
    std::fflush(to_);
    return ReadLine();
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (std::string line = Ask("log"); line != "end" && !line.empty(); line = ReadLine()) lines.push_back(line);
    return lines;
  }
  // The requests of the log ("<- " lines), in hex without the direction mark.
  std::vector<std::string> Requests() {
    std::vector<std::string> requests;
    for (const std::string& line : Log()) {
      if (line.rfind("<- ", 0) == 0) requests.push_back(line.substr(3));
    }
    return requests;
  }
  PeerState State() {
    std::istringstream in(Ask("state"));
    PeerState state;
    std::string word, image;
    in >> word >> state.Status >> word >> state.Attached >> word >> state.Ladder >> word >> state.Resets >> word >> image;
    state.Image = QByteArray::fromHex(QByteArray::fromStdString(image));
    return state;
  }

  uint16_t TcpPort = 0;
  std::string SerialPath;

 private:
  std::string ReadLine() {
    std::string line;
    for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_)) line.push_back(char(c));
    return line;
  }

  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool ready_ = false;
};

}  // namespace paneltest
