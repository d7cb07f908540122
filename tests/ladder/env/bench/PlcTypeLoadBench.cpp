// Loading one PLC-type folder with a realistic instruction library: 250 instructions in each of
// the three views, 500 conversion rules, every text in the three-language form.
#include <benchmark/benchmark.h>

#include <string>

#include "env/PlcType.h"
#include "platform/text/Text.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"

namespace {

std::string Texts(const std::string& what, int i) {
  const std::string n = std::to_string(i);
  return "${" + what + " " + n + "}${说明" + n + "}${Descrição " + n + "}";
}

std::string BigLibrary() {
  constexpr int kUnits = 250;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ManagerFun FxMode=\"0\" SbrComment=\"" +
                    Texts("Call", 0) + "\" SbrParent=\"" + Texts("Subroutines", 0) + "\">\n<FunOrg>\n";
  auto operands = [](const std::string& tag) {
    return "<" + tag + "><FunOperand Name=\"IN\" Capacity=\"Wcvz:\" Const=\"Word\"/>"
           "<FunOperand Name=\"OUT\" Capacity=\"Wvz:\" Const=\"Word\"/></" + tag + ">";
  };
  for (const char* sys : {"AND", "OR", "LPS", "LRD", "LPP"}) {
    xml += std::string("<Unit Name=\"") + sys + "\" Type=\"Sys\" Node=\"0\"/>\n";
  }
  for (int i = 0; i < kUnits; ++i) {
    xml += "<Unit Name=\"O" + std::to_string(i) + "\" Comment=\"" + Texts("Comment", i) + "\" Parent=\"" +
           Texts("Group", i % 12) + "\" Type=\"Input\" Node=\"1\">" + operands("Operand") + "</Unit>\n";
  }
  xml += "</FunOrg>\n<FunStl>\n";
  for (int i = 0; i < kUnits; ++i) {
    xml += "<Unit Name=\"S" + std::to_string(i) + "\" Comment=\"" + Texts("Comment", i) + "\" Parent=\"" +
           Texts("Group", i % 12) + "\" Slot=\"" + std::to_string(i) + "\">" + operands("Operand") + "</Unit>\n";
  }
  xml += "</FunStl>\n<FunLad>\n";
  for (int i = 0; i < kUnits; ++i) {
    xml += "<Unit Name=\"L" + std::to_string(i) + "\" Comment=\"" + Texts("Comment", i) + "\" Parent=\"" +
           Texts("Group", i % 12) + "\" Look=\"Block\" Keyword=\"K" + std::to_string(i) + "\" GroupName=\"K" +
           std::to_string(i / 2) + "|+W|" + Texts("Tip", i) + "\"><PowerIn><FunPower Name=\"EN\"/></PowerIn>" +
           "<PowerOut><FunPower Name=\"ENO\"/></PowerOut>" + operands("OperandIn") + "</Unit>\n";
  }
  xml += "</FunLad>\n";
  for (const char* table : {"ConvertStl", "ConvertLad"}) {
    const char* prefix = std::string(table) == "ConvertStl" ? "S" : "L";
    xml += std::string("<") + table + ">\n";
    for (int i = 0; i < kUnits; ++i) {
      const std::string n = std::to_string(i);
      xml += std::string("<Unit><Left><Item Name=\"") + prefix + n + "\" Key=\"01\"/></Left><Right><Item Name=\"O" + n +
             "\" Key=\"01\"/></Right></Unit>\n";
    }
    xml += std::string("</") + table + ">\n";
  }
  return xml + "</ManagerFun>\n";
}

void BM_LoadTypeFolder(benchmark::State& state) {
  varn_test::TempDir dir;
  const auto folder = varn_test::InstallFixtureType(dir.Path(), "FixStd");
  const std::string library = BigLibrary();
  for (const char* suffix : {"en_US", "zh_CN", "pt_BR"}) {
    dir.Write((std::filesystem::relative(folder, dir.Path()) / (std::string("ManagerFun_") + suffix + ".xml")).string(),
              library);
  }
  const std::u16string path = plat::Utf8ToUtf16(folder.string());
  for (auto _ : state) {
    Tovra::PlcType type;
    type.Load(path, u"_zh_CN");
    benchmark::DoNotOptimize(type.ManagerFun.ConvertOrgStl.size());
  }
}
BENCHMARK(BM_LoadTypeFolder)->Unit(benchmark::kMillisecond);

}  // namespace
