// The simulator's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PlcSimulator.h"
#include "SimServer.h"

namespace plcsim {

struct SimConfig {
  SimPlcType Type;
  ServerOptions Server;
  int Station = 0;
  bool Run = false;
  bool LadderMode = true;
  std::optional<std::string> PasswordFile;
  std::optional<std::string> LogFile;
  bool Help = false;
};

// The names the programs use when no pipe is given: "TovraSim" (VarnSoft) and "TovraSim1" to
// "TovraSim4" (VarnPanel).
std::vector<std::string> DefaultPipeNames();

// False with a message for an unknown option or a bad value.
bool ParseSimOptions(const std::vector<std::string>& args, SimConfig& config, std::string& error);
std::string SimUsage();
// Puts the configured station, password, run and ladder state into the simulator.
bool ApplySimConfig(const SimConfig& config, PlcSimulator& simulator, std::string& error);

}  // namespace plcsim
