#include "platform/win32/accessible_names.h"

// After windows.h, which they need.
#include <oleacc.h>
#include <wrl/client.h>

#include "platform/win32/com_library.h"

namespace rivo::win32 {

namespace {

// Spelt out here: the import library's symbols for them would tie the program to oleacc.dll.
constexpr CLSID kAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

class PropertyServiceNames : public AccessibleNames {
 public:
  bool Name(HWND hwnd, const std::wstring& name) override {
    IAccPropServices* service = Service();
    return service && SUCCEEDED(service->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                        CHILDID_SELF, kNameProperty, name.c_str()));
  }

  void Forget(HWND hwnd) override {
    MSAAPROPID property = kNameProperty;
    if (IAccPropServices* service = Service()) {
      service->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
    }
  }

 private:
  // Made once, on the user-interface thread whose windows it names; a failure is not tried again.
  IAccPropServices* Service() {
    if (!tried_) {
      tried_ = true;
      if (apartment_.Usable() && Ole().create_instance) {
        Ole().create_instance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices,
                              reinterpret_cast<void**>(service_.GetAddressOf()));
      }
    }
    return service_.Get();
  }

  ComApartment apartment_;
  bool tried_ = false;
  Microsoft::WRL::ComPtr<IAccPropServices> service_;
};

}  // namespace

AccessibleNames& SystemAccessibleNames() {
  // The thread's own: COM objects belong to the apartment of the thread that made them.
  thread_local PropertyServiceNames names;
  return names;
}

}  // namespace rivo::win32
