// A project file whose every text holds a byte that is no text of code page 936, as a file that a
// program in another code page wrote has: for the benchmarks of opening such a file.
#pragma once

#include <cstdint>
#include <string_view>

#include "project/RecordStream.h"

namespace varn_test {

// The records of a range written again after `out`, each text (a ":s" leaf that holds a byte)
// with `byte` put before its first byte, the lengths of the records holding it grown to match.
// The file's version and PLC type at the top (`top`) are left as they are.
inline void AppendWithByteInTexts(Tovra::StreamBytes& out, Tovra::StreamView bytes, const Tovra::StreamRange& range,
                                  uint8_t byte, bool top = true) {
  for (const Tovra::StreamRecordRef& record : Tovra::StreamRecords(range)) {
    const std::string_view key = Tovra::StreamKey(bytes, record);
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(0);
    const size_t field = out.size();
    out.resize(out.size() + 4);
    const bool leaf = !key.empty() && key[0] == ':';
    if ((leaf && key != ":s") || (top && (key == "FileVer" || key == "PlcType"))) {
      out.insert(out.end(), bytes.begin() + record.begin, bytes.begin() + record.end);
    } else if (leaf) {
      if (record.end > record.begin && bytes[record.begin] != 0) out.push_back(byte);
      out.insert(out.end(), bytes.begin() + record.begin, bytes.begin() + record.end);
    } else {
      AppendWithByteInTexts(out, bytes, Tovra::RecordValue(bytes, record), byte, false);
    }
    const uint32_t length = uint32_t(out.size() - field - 4);
    for (int i = 0; i < 4; ++i) out[field + size_t(i)] = uint8_t(length >> (8 * i));
  }
}

inline Tovra::StreamBytes WithByteInEveryText(const Tovra::StreamBytes& bytes, uint8_t byte = 0xFF) {
  Tovra::StreamBytes out;
  out.reserve(bytes.size() + bytes.size() / 4);
  AppendWithByteInTexts(out, bytes, Tovra::WholeStream(bytes), byte);
  return out;
}

}  // namespace varn_test
