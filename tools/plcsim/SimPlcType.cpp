#include "SimPlcType.h"

#include <algorithm>

#include "env/Exceptions.h"
#include "env/XmlRead.h"
#include "platform/text/Text.h"

namespace plcsim {

namespace {

// The attributes of the last element of one name directly under the root of a file that the
// type's loader has already read whole (so its grammar is not checked again here).
class ChildAttributesReader : public Tovra::XmlReader {
 public:
  explicit ChildAttributesReader(std::u16string_view element) : element_(element) {}
  std::optional<Tovra::XmlAttributes> Found;

 protected:
  void StartElement(std::u16string_view name, const Tovra::XmlAttributes& attributes) override {
    if (ParseState == 1 && name == element_) Found = attributes;
    ++ParseState;
  }
  void EndElement(std::u16string_view) override { --ParseState; }

 private:
  std::u16string element_;
};

std::optional<Tovra::XmlAttributes> ReadChildAttributes(const std::u16string& path, std::u16string_view element) {
  ChildAttributesReader reader(element);
  Tovra::ReadXmlFile(reader, path);
  return reader.Found;
}

std::optional<int32_t> NumberAttribute(const Tovra::XmlAttributes& attributes, std::u16string_view name) {
  for (const Tovra::XmlAttribute& attribute : attributes) {
    int32_t value = 0;
    if (attribute.Name == name && Tovra::ParseIntWithRadix(value, attribute.Value)) return value;
  }
  return std::nullopt;
}

SimPackLayout LayoutFrom(const Tovra::XmlAttributes& attributes) {
  SimPackLayout layout;
  const std::pair<const char16_t*, SimPackField*> fields[] = {
      {u"Use", &layout.Use}, {u"Slot", &layout.Slot},     {u"Width", &layout.Width}, {u"Bit", &layout.Bit},
      {u"Offset", &layout.Offset}, {u"K", &layout.K}, {u"Z", &layout.Z}};
  for (const auto& [name, field] : fields) {
    field->Pos = NumberAttribute(attributes, std::u16string(name) + u"Pos").value_or(-1);
    field->Length = NumberAttribute(attributes, std::u16string(name) + u"Length").value_or(-1);
  }
  return layout;
}

}  // namespace

SimPackLayout StandardPackLayout() { return {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 16}, {-1, -1}, {-1, -1}}; }

SimPackLayout FxPackLayout() { return {{0, 2}, {7, 5}, {2, 2}, {16, 3}, {19, 13}, {4, 3}, {12, 4}}; }

std::map<int, std::vector<uint8_t>> SimPlcType::DefaultSystemPageSamples() {
  static constexpr size_t Sizes[] = {16, 16, 16, 24, 17, 32, 4, 7, 2, 16};
  std::map<int, std::vector<uint8_t>> pages;
  for (size_t page = 0; page < std::size(Sizes); ++page) pages[int(page)] = std::vector<uint8_t>(Sizes[page], 0);
  return pages;
}

SimPlcType SimPlcTypeFrom(const Tovra::PlcType& type) {
  SimPlcType sim;
  sim.Name = plat::Utf16ToUtf8(type.Name);
  if (type.Communication.ExchPackSize > 0) sim.PackSize = type.Communication.ExchPackSize;
  sim.Support = type.ExchSupportEntries;
  sim.FxMode = type.ManagerVar.FxMode;
  sim.BigEndian = type.BigEndian != 0;
  sim.Regions.clear();
  for (const Tovra::Region& region : type.ManagerVar.Regions)
    sim.Regions.push_back({region.Slot, region.Area, region.AreaBegin, region.AreaEnd});

  // The word layout and the panel area are the panel editor's part of the files, which the
  // programming tool's readers pass over.
  const std::u16string libraryPath = type.Folder + u"/ManagerVar" + type.LanguageSuffix + u".xml";
  if (const auto packVar = ReadChildAttributes(libraryPath, u"PackVar")) sim.PackVar = LayoutFrom(*packVar);
  if (const auto program = ReadChildAttributes(type.DescriptionPath, u"ProgramBlock")) {
    // The panel area is held whole: a size beyond what the simulator's option allows is not taken.
    if (const auto size = NumberAttribute(*program, u"SizeBinaryLcd"); size && *size >= 0 && *size <= SimPlcType::MaxPanelSize)
      sim.PanelSize = size_t(*size);
  }

  // The system block's pages 0 .. SizePage - 1, each as the plug-in's sample when it has one,
  // so that what a fresh PLC holds opens in the plug-in like a new project's system block.
  sim.SystemPages.clear();
  sim.SystemPageSamples.clear();
  const auto sample = type.SystemBlockLibrary.GetPageSample();
  for (int page = 0; page < std::clamp(type.SystemBlock.SizePage, 0, 32); ++page) {
    sim.SystemPages.push_back(page);
    const unsigned char* data = nullptr;
    int size = 0;
    if (sample) sample(page, &data, &size);
    sim.SystemPageSamples[page] = data && size > 0 ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>{};
  }
  return sim;
}

}  // namespace plcsim
