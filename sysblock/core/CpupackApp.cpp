/*
 * Holds the plug-in's state: SetLang switches three derived numbers together, SetPageData copies
 * host bytes into the page map, and both getters answer with pointers into the maps.
 */
#include "sysblock/core/CpupackApp.h"

namespace Cpupack {

namespace {

// Outputs are cleared first, so each early return, and a stored empty page, answers null and 0.
void Answer(const PageMap& map, int page, const std::uint8_t** data, int* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!IsPageNumber(page)) return;
  const auto it = map.find(page);
  if (it == map.end() || it->second.empty()) return;
  if (data) *data = it->second.data();
  if (size) *size = static_cast<int>(it->second.size());
}

}  // namespace

CCpupackApp::CCpupackApp() : samples_(BuildSamplePages()) {}

void CCpupackApp::SetLang(int language) {
  if (language < 1 || language > 3) return;
  language_ = language;
  // Language 2 gives base 200 and offset 2000.
  resourceBase_ = 100 * language;
  controlOffset_ = 1000 * language;
}

void CCpupackApp::SetPageData(int page, const std::uint8_t* data, int size) {
  if (!IsPageNumber(page)) return;
  if (data == nullptr || size <= 0) {
    // Indexing creates the entry if it is missing.
    pages_[page].clear();
  } else {
    Bytes copy(data, data + size);  // the caller may hand back a pointer into this very page
    pages_[page] = std::move(copy);
  }
}

void CCpupackApp::GetPageData(int page, const std::uint8_t** data, int* size) const {
  Answer(pages_, page, data, size);
}

void CCpupackApp::GetPageSample(int page, const std::uint8_t** data, int* size) const {
  Answer(samples_, page, data, size);
}

}  // namespace Cpupack
