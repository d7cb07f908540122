#include "model/PouConversion.h"

#include "model/SymbolicForms.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/OperationReport.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

void ConvertPouView(Pou& pou, OperationReport& report, bool symbolic, int32_t target) {
  const uint32_t block = uint32_t(pou.state.blockNumber);
  std::u16string name;
  if (report.WritesMessages() || report.SendsProgress())
    name = FunctionDisplayName(block, CurrentProject().programBlocks);
  std::vector<Network> networks = pou.history.networks;
  const int32_t count = int32_t(networks.size());
  if (pou.state.viewForm == target) {
    for (int32_t i = 0; i < count; ++i) {
      ApplyAddressingToNetwork(symbolic, block, networks[size_t(i)]);
      ReportNetworkProgress(report, name, i, i + 1);
    }
  } else {
    pou.state.viewForm = target;
    for (int32_t i = 0; i < count; ++i) {
      Network& network = networks[size_t(i)];
      ApplyAddressingToNetwork(false, block, network);
      if (network.form != target) {
        try {
          if (target == FormStl)
            network.ConvertToStl();
          else
            network.ConvertToLad();
        } catch (const ExceptionAnalyzeError& error) {
          ReportNetworkError(name, error, report, i);
        }
      }
      if (symbolic) ApplyAddressingToNetwork(true, block, network);
      ReportNetworkProgress(report, name, i, i + 1);
    }
  }
  pou.history.ReplaceNetworks(std::move(networks));
}

int32_t CountNetworks(const PouTable& table) {
  int32_t count = 0;
  for (const auto& [number, entry] : table.current) count += entry.pou.NetworkCount();
  return count;
}

void ApplyAddressingToTable(bool on, PouTable& table) {
  for (auto& [number, entry] : table.current) {
    entry.pou.state.symbolic = on ? 1 : 0;
    ApplyAddressingToPou(on, number, entry.pou.history);
  }
}

}  // namespace

void Pou::ConvertToStl(OperationReport& report, bool symbolic) { ConvertPouView(*this, report, symbolic, FormStl); }

void Pou::ConvertToLad(OperationReport& report, bool symbolic) { ConvertPouView(*this, report, symbolic, FormLad); }

void Pou::ConvertTo(int32_t viewForm, OperationReport& report, bool symbolic) {
  if (viewForm == FormStl)
    ConvertToStl(report, symbolic);
  else if (viewForm == FormLad)
    ConvertToLad(report, symbolic);
  else
    throw ExceptionLogicError();
}

void ConvertAllPous(OperationReport& report, ProgramBlocks& blocks, int32_t viewForm) {
  if (viewForm == blocks.viewMode) return;
  blocks.viewMode = viewForm;
  report.itemFirst = 0;
  report.itemLast = CountNetworks(blocks.mainTable) + CountNetworks(blocks.subroutineTable);
  report.itemBase = 0;
  ReportCompilingProgramBlock(report);
  const bool symbolic = GetEnvironment().PlcConfig.SymbolicAddr != 0;
  int32_t done = 0;
  for (PouTable* table : {&blocks.mainTable, &blocks.subroutineTable}) {
    for (auto& [number, entry] : table->current) {
      if (report.WritesMessages()) ReportNameLine(report, FunctionDisplayName(number, blocks));
      report.itemBase = done;
      entry.pou.ConvertTo(viewForm, report, symbolic);
      done += entry.pou.NetworkCount();
    }
  }
}

void ProgramBlocks::ShowSymbols() {
  ApplyAddressingToTable(true, mainTable);
  ApplyAddressingToTable(true, subroutineTable);
}

void ProgramBlocks::ShowAddresses() {
  ApplyAddressingToTable(false, mainTable);
  ApplyAddressingToTable(false, subroutineTable);
}

void ApplyAddressingToPou(bool on, uint32_t block, NetworkHistory& history) {
  for (Network& network : history.networks) ApplyAddressingToNetwork(on, block, network);
  for (NetworkStep& step : history.steps)
    for (NetworkChange& change : step) {
      for (Network& network : change.takenOut) ApplyAddressingToNetwork(on, block, network);
      for (Network& network : change.putIn) ApplyAddressingToNetwork(on, block, network);
    }
}

void ApplyAddressingToNetwork(bool on, uint32_t block, Network& network) {
  if (network.form == FormStl) {
    if (on)
      ToSymbolicStlNetwork(network.stlLines, block);
    else
      ToAbsoluteStlNetwork(network.stlLines, block);
  } else if (network.form == FormLad) {
    if (on)
      ToSymbolicLadNetwork(network.lad, block);
    else
      ToAbsoluteLadNetwork(network.lad, block);
  } else {
    throw ExceptionLogicError();
  }
}

} }  // namespace Tovra::VarnSoft
