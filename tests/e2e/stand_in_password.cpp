// password.cpl as the tests build it: VerifyScreenSavePwd asks with a modal box, which runs a
// message loop of its own as the system's password dialog does.
#include <windows.h>

#include "stand_in_password.h"

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND parent) {
  return MessageBoxW(parent, L"Type the password and press OK.", rivo::e2e::kStandInPasswordTitle,
                     MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND) == IDOK;
}
