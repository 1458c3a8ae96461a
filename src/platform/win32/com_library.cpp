/*
 * Resolves COM's calls from ole32.dll once, on first use, and holds a COM apartment for a
 * ComApartment's life, closing it only if its own call opened it.
 */
#include "platform/win32/com_library.h"

#include "platform/win32/library_exports.h"

namespace rivo::win32 {

const Ole32& Ole() {
  static const Ole32 ole = [] {
    Ole32 o;
    HMODULE module = LoadSystemLibrary(L"ole32.dll");
    BindExport(module, "CoInitializeEx", o.initialize);
    BindExport(module, "CoUninitialize", o.uninitialize);
    BindExport(module, "CoCreateInstance", o.create_instance);
    BindExport(module, "PropVariantClear", o.clear_variant);
    return o;
  }();
  return ole;
}

ComApartment::ComApartment(DWORD model) {
  HRESULT hr = Ole().initialize ? Ole().initialize(nullptr, model) : E_FAIL;
  // S_FALSE means COM was already initialised here in this model, and it still needs a matching
  // CoUninitialize, so it counts as owned.
  owned_ = hr == S_OK || hr == S_FALSE;
  // RPC_E_CHANGED_MODE: the thread's apartment is someone else's, still usable.
  usable_ = owned_ || hr == RPC_E_CHANGED_MODE;
}

ComApartment::~ComApartment() {
  if (owned_) Ole().uninitialize();
}

}  // namespace rivo::win32
