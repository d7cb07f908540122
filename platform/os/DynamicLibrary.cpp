#include "platform/os/DynamicLibrary.h"

#include <dlfcn.h>

namespace plat {

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool DynamicLibrary::Open(const std::string& path) {
  Close();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void DynamicLibrary::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* DynamicLibrary::Find(const char* name) const {
  if (!handle_) return nullptr;
  // dlsym searches the library's dependencies too; an entry must be the library's own.
  void* address = dlsym(handle_, name);
  if (!address) return nullptr;
  Dl_info info{};
  if (dladdr(address, &info) == 0) return nullptr;
  void* owner = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (owner) dlclose(owner);
  return owner == handle_ ? address : nullptr;
}

}  // namespace plat
