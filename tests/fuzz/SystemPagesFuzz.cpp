// The system-block pages as the system-block plug-in's sheet reads them from a project file or
// an upload: every edited page loaded into its form (a page of the wrong size shows its sample,
// a value the page does not accept keeps the form's value), checked, and stored again. What the
// sheet stores, it must read back and store unchanged. Input: for each of the ten pages a
// one-byte length and the page's bytes (length 0: the page is missing).
#include "FuzzSupport.h"
#include "sysblock/core/PageForms.h"
#include "sysblock/core/Pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Cpupack::PageMap samples = Cpupack::BuildSamplePages();
  varn_fuzz::InputCursor input(data, size);
  Cpupack::PageMap pages;
  for (int page = 0; page < Cpupack::kPageCount; ++page) {
    const std::string_view bytes = input.Sized();
    if (!bytes.empty()) pages[page] = Cpupack::Bytes(bytes.begin(), bytes.end());
  }
  std::u16string password;
  if (pages.count(Cpupack::PagePassword)) Cpupack::DecodePassword(pages[Cpupack::PagePassword], password);

  Cpupack::SheetPages sheet(samples);
  sheet.Load(pages);
  sheet.FirstFailure();
  Cpupack::PageMap stored = pages;
  sheet.Store(stored);
  for (int page : Cpupack::SheetPages::kEditedPages)
    if (stored.at(page).size() != samples.at(page).size()) __builtin_trap();

  Cpupack::SheetPages again(samples);
  again.Load(stored);
  Cpupack::PageMap storedAgain = stored;
  again.Store(storedAgain);
  if (storedAgain != stored) __builtin_trap();
  return 0;
}
