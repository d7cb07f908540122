// The settings kept in Kvel.xml next to the program.
#pragma once

#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

// The ladder zooms the program works with, in percent: below, a cell shrinks to nothing; above,
// its sizes outgrow what the painter's coordinates hold.
inline constexpr int kViewZoomMin = 10;
inline constexpr int kViewZoomMax = 1000;

struct PlcConfig {
  int Lang = 1;  // 1 English, 2 Simplified Chinese, 3 Brazilian Portuguese; takes effect at the next start
  std::u16string PlcName;
  int ViewZoom = 100;
  int SymbolicAddr = 1;
  int LinkType = 0;  // the PortKind
  int LinkStation = 0;
  std::u16string LinkName = u"\\\\.\\PIPE\\TovraSim";
  std::u16string LinkParameter;
  std::u16string LinkParameterAdvanced = u"80,0,0,0,2000";
  int LinkTimeWaitSend = 10;  // kept in the file only
  int LinkTimeWaitReceive = 2000;
  int LinkTimeUpdateUi = 200;
  int LinkTimeUpdateSleep = 10;  // kept in the file only
  int LinkTimeUpdateMark = 2000;
  int LinkTimeUpdateError = 4000;

  // Reads the file into the record; a setting the file leaves out keeps its value, and a number
  // the program cannot work with (a zoom outside kViewZoomMin..kViewZoomMax, a time that is not
  // positive) is replaced by its default. Throws ExceptionParseXmlError; the settings converted
  // before the error stay.
  void Read(std::u16string_view path);
  // Writes the record as UTF-16LE with byte-order mark and CR LF line ends, replacing the old
  // file only when the whole new one is written. Throws ExceptionParseXmlError.
  void Write(std::u16string_view path) const;
  // The bytes that Write puts into the file.
  std::string ToFileBytes() const;

  friend bool operator==(const PlcConfig&, const PlcConfig&) = default;
};

// An attribute value as XML carries it: "&", "<", ">" and the double quote as entities; tab,
// line feed and carriage return as character references (a reader would turn them into
// blanks); the characters that XML 1.0 cannot hold at all (other control characters, U+FFFE,
// U+FFFF, unpaired surrogates) are left out.
std::u16string EscapeXmlAttribute(std::u16string_view text);

} }  // namespace Tovra::VarnSoft
