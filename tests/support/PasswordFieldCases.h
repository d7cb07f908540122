// The 16-byte PLC password field as both programs must build it: the password in code page 936
// (a character 936 lacks in its GB18030 form), then 0xFF up to 16 bytes; a password that needs
// more than 16 bytes has no field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varn_test {

struct PasswordFieldCase {
  const char* name;
  std::u16string password;
  std::optional<std::vector<uint8_t>> field;  // nothing: refused
};

inline std::vector<uint8_t> PaddedField(std::vector<uint8_t> bytes) {
  bytes.resize(16, 0xFF);
  return bytes;
}

inline std::vector<PasswordFieldCase> PasswordFieldCases() {
  return {
      {"empty", u"", PaddedField({})},
      {"ascii", u"abc", PaddedField({'a', 'b', 'c'})},
      {"16 ascii", u"0123456789abcdef", PaddedField({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c',
                                                     'd', 'e', 'f'})},
      {"17 ascii", u"0123456789abcdefg", std::nullopt},
      {"chinese", u"中文1", PaddedField({0xD6, 0xD0, 0xCE, 0xC4, '1'})},
      {"8 chinese", u"密码密码密码密码",
       PaddedField({0xC3, 0xDC, 0xC2, 0xEB, 0xC3, 0xDC, 0xC2, 0xEB, 0xC3, 0xDC, 0xC2, 0xEB, 0xC3, 0xDC, 0xC2, 0xEB})},
      {"9 chinese", u"密码密码密码密码密", std::nullopt},
      {"not in 936", u"pä", PaddedField({'p', 0x81, 0x30, 0x8A, 0x31})},
      {"not in 936, filling 16", u"0123456789abä",
       PaddedField({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 0x81, 0x30, 0x8A, 0x31})},
      {"not in 936, too long", u"0123456789abcä", std::nullopt},
  };
}

}  // namespace varn_test
