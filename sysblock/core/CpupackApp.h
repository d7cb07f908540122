// The plug-in's application object: language, page store and the sample pages. One instance
// lives as long as the library is loaded; every export works on it.
#pragma once

#include <cstdint>

#include "sysblock/core/Pages.h"

namespace Cpupack {

class CCpupackApp {
 public:
  CCpupackApp();

  int Language() const { return language_; }
  int ResourceBase() const { return resourceBase_; }
  int ControlOffset() const { return controlOffset_; }
  // 1, 2 or 3 switch the language with its resource base and control offset; anything else
  // leaves all three as they are.
  void SetLang(int language);

  // The page store as the host sees it. Page numbers outside 0 to 9 are ignored or answered
  // with nothing; a null pointer or a count of 0 or less stores an empty page.
  void SetPageData(int page, const std::uint8_t* data, int size);
  void GetPageData(int page, const std::uint8_t** data, int* size) const;
  void GetPageSample(int page, const std::uint8_t** data, int* size) const;
  static bool CheckPageCompatible(int page) { return IsPageNumber(page); }

  // The stored pages (the sheet reads and replaces entries; a missing entry reads as empty).
  PageMap& Pages() { return pages_; }
  const PageMap& Pages() const { return pages_; }
  const PageMap& Samples() const { return samples_; }

 private:
  int language_ = 1;
  int resourceBase_ = 100;
  int controlOffset_ = 1000;
  PageMap pages_;
  const PageMap samples_;
};

}  // namespace Cpupack
