// Loading a shared library and looking up its entries by name (dlopen and dlsym in place of
// the platform's library loader).
#pragma once

#include <string>

namespace plat {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { Close(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

  // Loads the library at the full path (UTF-8); false when it cannot be loaded. A library
  // already open is closed first. Symbols are bound at once and kept local to the library, so
  // that two plug-ins exporting the same names never see each other's entries.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  // The address of an exported entry of this library, or null when it has none.
  void* Find(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace plat
