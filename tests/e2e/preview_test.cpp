// "/p <window>": the preview inside a host window of another process, as the display settings
// show it, and how it ends.
#include <string>

#include "saver_test.h"
#include "test_windows.h"

namespace rivo::e2e {
namespace {

std::wstring HandleText(HWND window) {
  return std::to_wstring(reinterpret_cast<std::intptr_t>(window));
}

class PreviewMode : public SaverTest {};

TEST_F(PreviewMode, RunsInsideTheHostWindowUntilTheHostGoesAway) {
  PreviewHost host;
  SaverProcess saver(L"/p " + HandleText(host.Host()));

  HWND preview = nullptr;
  WaitUntil(
      [&] {
        for (HWND child : host.Children()) {
          if (WindowText(child) == L"ScreenSaver Preview" && IsWindowVisible(child)) {
            preview = child;
          }
        }
        return preview != nullptr;
      },
      kStartMs);
  ASSERT_NE(preview, nullptr) << "no visible window \"ScreenSaver Preview\" inside the host";
  EXPECT_EQ(ProcessOf(preview), saver.Id());
  EXPECT_TRUE(GetWindowLongW(preview, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(TopLevelWindowsTitled(L"ScreenSaver").empty());

  RECT host_rect{}, preview_rect{};
  GetWindowRect(host.Host(), &host_rect);
  GetWindowRect(preview, &preview_rect);
  EXPECT_EQ(preview_rect.left, host_rect.left);
  EXPECT_EQ(preview_rect.top, host_rect.top);
  EXPECT_EQ(preview_rect.right - preview_rect.left, PreviewHost::kWidth);
  EXPECT_EQ(preview_rect.bottom - preview_rect.top, PreviewHost::kHeight);

  // Preview 0, stretched over the whole host: closer to it than to any other preview. Wine 8
  // never draws a child window of another process on the screen, so only Windows shows it.
  if (!RunningUnderWine()) {
    Image shown;
    double difference = 255.0;
    WaitUntil(
        [&] {
          shown = CaptureScreen(host_rect);
          difference = MeanDifferenceScaled(shown, Preview(0));
          return difference < 20.0;
        },
        kStartMs);
    EXPECT_LT(difference, 20.0) << "the host does not show preview 0";
    for (int i = 1; i < kPictureCount; ++i) {
      EXPECT_GT(MeanDifferenceScaled(shown, Preview(i)), difference) << "preview " << i;
    }
  }

  // Input over the preview ends nothing.
  MoveMouse(host_rect.left + 40, host_rect.top + 40);
  PumpMessages(200);
  MoveMouse(host_rect.left + 80, host_rect.top + 70);
  ClickMouse();
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver.Running());

  host.Destroy();
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the preview outlived its host";
  EXPECT_EQ(saver.ExitCode(), 0u);
}

struct BadHost {
  const char* name;
  std::function<std::wstring()> arguments;

  friend void PrintTo(const BadHost& c, std::ostream* os) { *os << c.name; }
};

class PreviewWithoutAHost : public SaverTest, public testing::WithParamInterface<BadHost> {};

TEST_P(PreviewWithoutAHost, Ends) {
  SaverProcess saver(GetParam().arguments());
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the preview kept running without a host";
  EXPECT_TRUE(TopLevelWindowsTitled(L"ScreenSaver Preview").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Handle, PreviewWithoutAHost,
    testing::Values(BadHost{"Missing", [] { return std::wstring(L"/p"); }},
                    BadHost{"NotANumber", [] { return std::wstring(L"/p abc"); }},
                    BadHost{"Zero", [] { return std::wstring(L"/p 0"); }},
                    BadHost{"Destroyed", [] { return L"/p " + HandleText(DestroyedWindow()); }}),
    ParamName());

}  // namespace
}  // namespace rivo::e2e
