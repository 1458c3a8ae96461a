// The least a full-screen Windows program can do to show picture 0: decode it with Windows
// Imaging Component, straight into a 24-bit bitmap (the JPEG's own pixel format, so nothing is
// converted), open a borderless topmost window over the whole screen and blit the picture into
// its middle. rivo.scr's launch is measured against this program, the same way.
//
//   wic_picture [seconds]   stays up that long (10 unless given), then ends

#include <wincodec.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "assets.h"

namespace {

constexpr UINT_PTR kEndTimer = 1;

UINT width = 0, height = 0;
std::vector<BYTE> pixels;  // B, G, R rows, each padded to whole 32-bit words

bool Decode() {
  // A multithreaded apartment: a single-threaded one makes a hidden window of its own, which
  // starts the window system before the program's window does and measured slower.
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return false;
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  rivo::assets::Blob jpeg = rivo::assets::Picture(0);
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(&factory))) &&
            SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data),
                                                   static_cast<DWORD>(jpeg.size))) &&
            SUCCEEDED(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder)) &&
            SUCCEEDED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height));
  if (ok) {
    UINT stride = (width * 3 + 3) & ~3u;
    pixels.resize(static_cast<std::size_t>(stride) * height);
    ok = SUCCEEDED(
        frame->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data()));
  }
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (stream) stream->Release();
  if (factory) factory->Release();
  return ok;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = static_cast<LONG>(width);
      info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC gives the rows
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      info.bmiHeader.biCompression = BI_RGB;
      RECT client;
      GetClientRect(hwnd, &client);
      SetDIBitsToDevice(dc, (client.right - static_cast<LONG>(width)) / 2,
                        (client.bottom - static_cast<LONG>(height)) / 2, width, height, 0, 0, 0,
                        height, pixels.data(), &info, DIB_RGB_COLORS);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_TIMER:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  int seconds = std::atoi(command_line);
  if (seconds <= 0) seconds = 10;
  if (!Decode()) return 1;

  WNDCLASSA window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = "WicPicture";
  if (!RegisterClassA(&window_class)) return 1;

  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, window_class.lpszClassName, "WicPicture", WS_POPUP, 0,
                              0, screen_w, screen_h, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  SetTimer(hwnd, kEndTimer, static_cast<UINT>(seconds) * 1000u, nullptr);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  CoUninitialize();
  return 0;
}
