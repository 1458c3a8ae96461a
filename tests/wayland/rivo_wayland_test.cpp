// rivo --overlay on real Wayland compositors: a headless sway (the fixture's, or one of a test's
// own where the test changes or ends the compositor) and KWin (the fixture's). On sway,
// screenshots come from grim, keys from wtype and pointer input from the tests' virtual pointer,
// as real devices would give them; on KWin, screenshots from its screenshot interface and keys
// from its fake input.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../x11/x_session.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A command's standard output and exit status.
struct Ran {
  int status = -1;
  std::string output;
};

Ran RunCommand(const std::string& command) {
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ran;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    ran.output.append(buffer.data(), n);
  int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

const std::string kSession = RIVO_SOURCE_DIR "/tools/wayland-session";

// A compositor made by tools/wayland-session: a fixture's, or a test's own sway.
class Compositor {
 public:
  // The one a CTest fixture started in `dir`.
  explicit Compositor(std::string dir) : dir_(std::move(dir)) { Read(); }
  // A sway of the test's own, with this configuration (default: HEADLESS-1 of 1024 x 768 and
  // HEADLESS-2 of 800 x 600 to its right).
  static std::unique_ptr<Compositor> StartSway(const std::string& config = {}) {
    char pattern[] = "/tmp/rivo-sway-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string command = kSession + " --start sway " + dir;
    if (!config.empty()) {
      std::ofstream(dir + ".config") << config;
      command += " " + dir + ".config";
    }
    Ran ran = RunCommand(command + " 2>&1");
    if (ran.status != 0) throw std::runtime_error("sway did not start: " + ran.output);
    auto sway = std::make_unique<Compositor>(dir);
    sway->own_ = true;
    return sway;
  }
  ~Compositor() {
    if (own_) {
      RunCommand(kSession + " --stop " + dir_);
      std::filesystem::remove(dir_ + ".config");
    }
  }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  bool IsSway() const { return env_.contains("SWAYSOCK"); }

  // The environment of a client of this compositor.
  const std::map<std::string, std::string>& Env() const { return env_; }
  // A shell command run as a client of this compositor.
  Ran Client(const std::string& command) const {
    std::string prefix = "env";
    for (const auto& [name, value] : env_) prefix += " " + name + "='" + value + "'";
    return RunCommand(prefix + " " + command);
  }
  // A shell command run as the compositor's own user, a client of it.
  Ran OwnClient(const std::string& command) const {
    return RunCommand(kSession + " --run " + dir_ + " " + command);
  }
  Ran Msg(const std::string& args) const { return Client("swaymsg " + args); }

  // A key pressed and released: 'a' from wtype on sway, from the fake input on KWin.
  Ran Key() const {
    return IsSway() ? Client("wtype -s 500 a")
                    : OwnClient(std::string(RIVO_FAKE_INPUT) + " sleep 300 key 30 sleep 200");
  }
  // A keyboard on the seat for this long: sway's headless seat has one only while wtype runs.
  std::unique_ptr<Process> KeyboardFor(std::chrono::seconds time) const {
    if (!IsSway()) return nullptr;
    return std::make_unique<Process>(
        std::vector<std::string>{"wtype", "-s", std::to_string(time.count() * 1000)}, env_);
  }

  // The names of the active outputs, in sway's order.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    std::string list = Msg("-t get_outputs -r | tr -d ' \\n'").output;
    for (std::size_t at = 0; (at = list.find("\"name\":\"", at)) != std::string::npos;) {
      at += 8;
      names.push_back(list.substr(at, list.find('"', at) - at));
    }
    return names;
  }
  // Adds a headless output and returns its name.
  std::string AddOutput(const std::string& settings = "resolution 800x600") {
    std::vector<std::string> before = Outputs();
    Msg("create_output >/dev/null");
    for (const std::string& name : Outputs()) {
      if (std::find(before.begin(), before.end(), name) == before.end()) {
        if (!settings.empty()) Msg("output " + name + " " + settings + " >/dev/null");
        return name;
      }
    }
    return {};
  }
  // What the output shows in its pixels (R, G, B, A 255); `scale` is the output's.
  rt::RgbaImage Screenshot(const std::string& output, const char* scale = "1") const {
    rt::RgbaImage image;
    Ran ran = RunCommand(kSession + " --screenshot " + dir_ + " " + output + " " + scale);
    int w = 0, h = 0, max = 0, used = 0;
    if (ran.status != 0 ||
        std::sscanf(ran.output.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3) {
      return image;
    }
    const auto* rgb = reinterpret_cast<const std::uint8_t*>(ran.output.data()) + used + 1;
    if (ran.output.size() < static_cast<std::size_t>(used + 1) + std::size_t(w) * h * 3)
      return image;
    image.Resize(w, h);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
      std::memcpy(&image.pixels[i * 4], rgb + i * 3, 3);
      image.pixels[i * 4 + 3] = 255;
    }
    return image;
  }
  // Waits until the output shows exactly `expected`; returns the differing pixels at the end.
  long WaitForPixels(const std::string& output, const rt::RgbaImage& expected,
                     std::chrono::milliseconds within, const char* scale = "1") const {
    auto deadline = Clock::now() + within;
    long differing = 0;
    do {
      differing = DifferingPixels(Screenshot(output, scale), expected);
      if (differing == 0) return 0;
      std::this_thread::sleep_for(100ms);
    } while (Clock::now() < deadline);
    return differing;
  }

 private:
  void Read() {
    std::ifstream in(dir_ + "/env");
    for (std::string line; std::getline(in, line);) {
      auto eq = line.find('=');
      if (eq != std::string::npos) env_[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (env_.empty()) throw std::runtime_error("no compositor in " + dir_);
  }

  std::string dir_;
  bool own_ = false;
  std::map<std::string, std::string> env_;
};

rt::RgbaImage Black(int width, int height) {
  rt::RgbaImage image;
  image.Resize(width, height);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 0;
    image.pixels[i + 3] = 255;
  }
  return image;
}

// A settings directory of the test's own, so that the user's file never counts.
class ConfigHome {
 public:
  ConfigHome() {
    char pattern[] = "/tmp/rivo-wayland-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ConfigHome() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Where the outputs lie: HEADLESS-1, 1024 x 768, and HEADLESS-2, 800 x 600, to its right.
constexpr int kLayoutWidth = 1824;
constexpr int kLayoutHeight = 768;

class RivoOnWayland : public ::testing::Test {
 protected:
  // On the compositor of the fixture in `session`, whose first output `first_output` is 1024 x 768.
  explicit RivoOnWayland(const char* session = RIVO_SWAY_SESSION,
                         std::string first_output = "HEADLESS-1")
      : compositor_(session), first_output_(std::move(first_output)) {}

  std::unique_ptr<Rivo> Start(std::vector<std::string> args, const Compositor& compositor) {
    std::map<std::string, std::string> env = compositor.Env();
    env["XDG_CONFIG_HOME"] = config_.Path();
    env["DISPLAY"] = "";
    return std::make_unique<Rivo>(args, env);
  }
  std::unique_ptr<Rivo> Start(std::vector<std::string> args) {
    return Start(std::move(args), compositor_);
  }

  // Starts rivo and waits for its first picture on the first output.
  std::unique_ptr<Rivo> StartShowing(std::vector<std::string> args = {"--overlay", "--no-logo"}) {
    auto rivo = Start(std::move(args));
    EXPECT_EQ(compositor_.WaitForPixels(first_output_, ComposedFrame(1024, 768), 15s), 0)
        << rivo->Errors();
    return rivo;
  }

  // Pointer input over the fixture's outputs: the tests' virtual pointer on sway, the fake input
  // on KWin. The steps are the virtual pointer's, in the layout's coordinates.
  Ran Pointer(const std::string& steps) {
    if (!compositor_.IsSway())
      return compositor_.OwnClient(std::string(RIVO_FAKE_INPUT) + " " + steps);
    return compositor_.Client(std::string(RIVO_VIRTUAL_POINTER) + " " +
                              std::to_string(kLayoutWidth) + " " + std::to_string(kLayoutHeight) +
                              " " + steps);
  }

  Compositor compositor_;
  std::string first_output_;
  ConfigHome config_;
};

// --- What it shows ---

TEST_F(RivoOnWayland, ThePicturesChangeAtTheInterval) {
  auto rivo = StartShowing({"--overlay", "--no-logo", "--duration", "2"});
  auto first_shown = Clock::now();
  rt::RgbaImage second = ComposedFrame(1024, 768, 1, 2);
  // Not before the interval (less the time the first screenshot took), and soon after it.
  std::this_thread::sleep_for(1200ms);
  EXPECT_NE(DifferingPixels(compositor_.Screenshot("HEADLESS-1"), second), 0);
  EXPECT_EQ(compositor_.WaitForPixels("HEADLESS-1", second, 10s), 0) << rivo->Errors();
  EXPECT_GE(Clock::now() - first_shown, 1500ms);
  // Frames go through one buffer, or two while the compositor holds one: never one per frame.
  EXPECT_EQ(compositor_.WaitForPixels("HEADLESS-1", ComposedFrame(1024, 768, 2, 2), 10s), 0);
  std::ifstream maps("/proc/" + std::to_string(rivo->Pid()) + "/maps");
  int frame_buffers = 0;
  for (std::string line; std::getline(maps, line);) {
    unsigned long from = 0, to = 0;
    if (line.find("rivo-frame") != std::string::npos &&
        std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && to - from >= 1024 * 768 * 4) {
      ++frame_buffers;
    }
  }
  EXPECT_GE(frame_buffers, 1);
  EXPECT_LE(frame_buffers, 2);
}

// The outputs of a compositor of the test's own change while rivo runs.
class RivoOnChangingOutputs : public RivoOnWayland {
 protected:
  std::unique_ptr<Compositor> own_ = Compositor::StartSway();
};

TEST_F(RivoOnChangingOutputs, AnOutputAddedWhileItRunsIsCovered) {
  auto rivo = Start({"--overlay", "--no-logo"}, *own_);
  ASSERT_EQ(own_->WaitForPixels("HEADLESS-1", ComposedFrame(1024, 768), 15s), 0) << rivo->Errors();
  std::string third = own_->AddOutput("resolution 640x480 position 1824 0");
  ASSERT_FALSE(third.empty());
  EXPECT_EQ(own_->WaitForPixels(third, Black(640, 480), 10s), 0) << rivo->Errors();
  EXPECT_EQ(DifferingPixels(own_->Screenshot("HEADLESS-1"), ComposedFrame(1024, 768)), 0);
}

struct OutputCase {
  const char* name;
  const char* settings;  // sway's for HEADLESS-2
  const char* scale;
  int width, height;  // HEADLESS-2's pixels, upright
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputOption : public RivoOnChangingOutputs,
                     public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputOption, PutsTheSlideshowThereInItsRealPixelsUpright) {
  const OutputCase& c = GetParam();
  own_->Msg(std::string("output HEADLESS-2 ") + c.settings + " >/dev/null");
  auto rivo = Start({"--overlay", "--output", "HEADLESS-2", "--no-logo"}, *own_);
  EXPECT_EQ(own_->WaitForPixels("HEADLESS-2", FullScreenFrame(c.width, c.height), 15s, c.scale), 0)
      << rivo->Errors();
  EXPECT_EQ(own_->WaitForPixels("HEADLESS-1", Black(1024, 768), 10s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, OutputOption,
    ::testing::Values(
        // 1920 x 1080 pixels at scale 1.5 are 1280 x 720 logical: drawn pixel for pixel all
        // the same.
        OutputCase{"FractionalScale", "resolution 1920x1080 scale 1.5", "1.5", 1920, 1080},
        OutputCase{"Rotated", "resolution 1280x1024 transform 90", "1", 1024, 1280},
        // Narrower or lower than 800 x 600: the full-screen slideshow all the same, never the
        // preview, which no input would end.
        OutputCase{"PortraitAt1024x768", "resolution 1024x768 transform 90", "1", 768, 1024},
        OutputCase{"At640x480", "resolution 640x480", "1", 640, 480}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RivoOnChangingOutputs, ANewSizeOfItsOutputLaysTheSlideshowOutAgain) {
  auto rivo = Start({"-overlay", "-output", "HEADLESS-2", "-no-logo"}, *own_);
  ASSERT_EQ(own_->WaitForPixels("HEADLESS-2", ComposedFrame(800, 600), 15s), 0) << rivo->Errors();
  own_->Msg("output HEADLESS-2 resolution 1280x1024 >/dev/null");
  EXPECT_EQ(own_->WaitForPixels("HEADLESS-2", ComposedFrame(1280, 1024), 15s), 0) << rivo->Errors();
  // Below 800 x 600 still the full-screen slideshow's layout, not the preview's.
  own_->Msg("output HEADLESS-2 resolution 640x480 >/dev/null");
  EXPECT_EQ(own_->WaitForPixels("HEADLESS-2", FullScreenFrame(640, 480), 15s), 0) << rivo->Errors();
  EXPECT_TRUE(rivo->Running());
}

// --- What ends it ---

struct InputCase {
  const char* name;
  std::string steps;  // the virtual pointer's
  bool ends;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class Input : public RivoOnWayland, public ::testing::WithParamInterface<InputCase> {};

TEST_P(Input, EndsItOnlyOverThePicture) {
  const InputCase& c = GetParam();
  auto rivo = StartShowing();
  Ran ran = Pointer(c.steps);
  ASSERT_EQ(ran.status, 0) << ran.output;
  if (c.ends) {
    EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
  } else {
    EXPECT_EQ(rivo->WaitForExit(1500ms), std::nullopt) << rivo->Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, Input,
    ::testing::Values(InputCase{"AClickOverThePicture", "to 512 384 sleep 300 click", true},
                      InputCase{"MovesOverABlackOutput",
                                "to 1300 200 sleep 300 to 1500 400 sleep 300 to 1200 500", false},
                      InputCase{"AClickOverABlackOutput",
                                "to 512 384 sleep 300 to 1300 200 sleep 300 click", false}),
    [](const auto& p) { return std::string(p.param.name); });

// On an output smaller than 800 x 600 the user's input ends the saver as on a large one.
class InputOnASmallOutput : public RivoOnWayland,
                            public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputOnASmallOutput, EndsIt) {
  const InputCase& c = GetParam();
  auto sway = Compositor::StartSway(
      "output HEADLESS-1 resolution 640x480 position 0 0\n"
      "output HEADLESS-2 resolution 800x600 position 640 0\n");
  auto rivo = Start({"--overlay", "--no-logo"}, *sway);
  ASSERT_EQ(sway->WaitForPixels("HEADLESS-1", FullScreenFrame(640, 480), 15s), 0) << rivo->Errors();
  Ran ran = c.steps == "key"
                ? sway->Client("wtype -s 500 a")
                : sway->Client(std::string(RIVO_VIRTUAL_POINTER) + " 1440 600 " + c.steps);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
}

INSTANTIATE_TEST_SUITE_P(Wayland, InputOnASmallOutput,
                         ::testing::Values(InputCase{"AKey", "key", true},
                                           InputCase{"AClick", "to 320 240 sleep 300 click", true},
                                           InputCase{"AMove", "to 300 220 sleep 300 to 340 260",
                                                     true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RivoOnWayland, TheReleaseOfAKeyHeldAsItStartsDoesNotEndIt) {
  // wtype's keyboard exists while it runs: it holds 'a' down, then lets it go after rivo started.
  auto holder = std::make_unique<Process>(
      std::vector<std::string>{"wtype", "-s", "300", "-P", "a", "-s", "4000", "-p", "a"},
      compositor_.Env());
  std::this_thread::sleep_for(800ms);
  auto rivo = StartShowing();
  EXPECT_TRUE(holder->WaitForExit(10s).has_value());
  EXPECT_EQ(rivo->WaitForExit(1500ms), std::nullopt) << rivo->Errors();
  Ran key = compositor_.Client("wtype -s 500 b");
  EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
}

class Signal : public RivoOnWayland, public ::testing::WithParamInterface<int> {};

TEST_P(Signal, EndsItWithinASecond) {
  auto rivo = StartShowing();
  kill(rivo->Pid(), GetParam());
  EXPECT_EQ(rivo->WaitForExit(1s), 0) << rivo->Errors();
}

// SIGTERM: on each host below.
INSTANTIATE_TEST_SUITE_P(Wayland, Signal, ::testing::Values(SIGINT, SIGHUP),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// --- Where it cannot run ---

TEST_F(RivoOnWayland, AnOutputThatIsNotThereIsAnError) {
  auto rivo = Start({"--overlay", "--output", "NOWHERE-7"});
  EXPECT_EQ(rivo->WaitForExit(10s), 1);
  EXPECT_NE(rivo->Errors().find("NOWHERE-7"), std::string::npos) << rivo->Errors();
  EXPECT_NE(rivo->Errors().find("HEADLESS-1"), std::string::npos) << rivo->Errors();
}

TEST(RivoWithoutLayerShell, SaysSoAndEndsWithStatus1) {
  char pattern[] = "/tmp/rivo-stub-XXXXXX";
  std::string runtime_dir = mkdtemp(pattern);
  Process stub({RIVO_STUB_COMPOSITOR, "stub-0"}, {{"XDG_RUNTIME_DIR", runtime_dir}});
  auto deadline = Clock::now() + 10s;
  while (!std::filesystem::exists(runtime_dir + "/stub-0") && Clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  Rivo rivo({"--overlay"}, {{"XDG_RUNTIME_DIR", runtime_dir}, {"WAYLAND_DISPLAY", "stub-0"}});
  EXPECT_EQ(rivo.WaitForExit(10s), 1);
  EXPECT_NE(rivo.Errors().find("layer shell"), std::string::npos) << rivo.Errors();
  std::filesystem::remove_all(runtime_dir);
}

TEST(RivoWithoutWaylandDisplay, SaysSoAndEndsWithStatus1) {
  Rivo rivo({"--overlay"}, {{"XDG_RUNTIME_DIR", "/tmp"}, {"WAYLAND_DISPLAY", "no-such-display"}});
  EXPECT_EQ(rivo.WaitForExit(10s), 1);
  EXPECT_NE(rivo.Errors().find("no-such-display"), std::string::npos) << rivo.Errors();
}

TEST(RivoWhenTheCompositorGoes, SaysSoAndEndsWithStatus1) {
  auto sway = Compositor::StartSway();
  std::map<std::string, std::string> env = sway->Env();
  env["XDG_CONFIG_HOME"] = "/nonexistent";
  Rivo rivo({"--overlay", "--no-logo"}, env);
  ASSERT_EQ(sway->WaitForPixels("HEADLESS-1", ComposedFrame(1024, 768), 15s), 0) << rivo.Errors();
  sway.reset();
  EXPECT_EQ(rivo.WaitForExit(10s), 1);
  EXPECT_NE(rivo.Errors().find("went away"), std::string::npos) << rivo.Errors();
}

// --- Started by swayidle, under the locker ---

std::string WithRivoOnPath() {
  std::string dir = std::filesystem::path(RIVO_PROGRAM).parent_path();
  return "PATH='" + dir + ":" + std::getenv("PATH") + "'";
}

TEST_F(RivoOnWayland, TheLockerOfTheReadmesSequenceShowsAboveTheSlideshow) {
  ConfigHome home;
  // The README's lines with short timeouts: the saver first, then the locker, which ends the
  // saver once it has locked; no -w. The saver's command line is unique to this test, so that
  // pkill ends no other test's rivo.
  const std::string saver = "rivo --overlay --no-logo --output HEADLESS-1";
  auto idle = std::make_unique<Process>(
      std::vector<std::string>{"sh", "-c",
                               "export " + WithRivoOnPath() + " XDG_CONFIG_HOME=" + home.Path() +
                                   "; exec swayidle timeout 2 '" + saver +
                                   "' timeout 5 'swaylock -f -c 00ff00 && pkill -xf \"" + saver +
                                   "\"'"},
      compositor_.Env());
  ASSERT_EQ(compositor_.WaitForPixels("HEADLESS-1", ComposedFrame(1024, 768), 20s), 0)
      << idle->Errors();
  rt::RgbaImage green = Black(1024, 768);
  for (std::size_t i = 0; i < green.pixels.size(); i += 4) green.pixels[i + 1] = 255;
  // swaylock's indicator shows only while typing: the whole output is its colour.
  EXPECT_EQ(compositor_.WaitForPixels("HEADLESS-1", green, 20s), 0) << idle->Errors();
  idle.reset();
  // swaylock left swayidle; it and any saver left are this compositor's clients only.
  for (int pid :
       ProcessesWithEnvironment("XDG_RUNTIME_DIR", compositor_.Env().at("XDG_RUNTIME_DIR"))) {
    std::string name = CommandLineOf(pid);
    if (name.starts_with("swaylock") || name.starts_with("rivo ")) kill(pid, SIGTERM);
  }
}

// --- On each host: sway and KWin ---

struct Host {
  const char* name;
  const char* session;       // the directory of the host's CTest fixture
  const char* first_output;  // 1024 x 768
  const char* second_output;
  int second_width, second_height;
  // Whether a locker's surface made after rivo's takes the keyboard from it. sway keeps the
  // keyboard on the older of two overlay surfaces that ask for it, so that the user's key ends
  // the saver and goes on to the locker; KWin gives it to the newer one, and the saver ends.
  bool locker_takes_keyboard;
};

void PrintTo(const Host& h, std::ostream* os) {
  *os << h.name;
}

class OnEachHost : public RivoOnWayland, public ::testing::WithParamInterface<Host> {
 protected:
  OnEachHost() : RivoOnWayland(GetParam().session, GetParam().first_output) {}
};

TEST_P(OnEachHost, TheFirstOutputShowsTheComposedFrameAndTheOtherIsBlack) {
  const Host& h = GetParam();
  auto rivo = StartShowing();
  EXPECT_EQ(compositor_.WaitForPixels(h.second_output, Black(h.second_width, h.second_height), 10s),
            0)
      << rivo->Errors();
  EXPECT_TRUE(rivo->Running()) << rivo->Errors();
}

TEST_P(OnEachHost, AKeyEndsIt) {
  auto rivo = StartShowing();
  Ran key = compositor_.Key();
  ASSERT_EQ(key.status, 0) << key.output;
  EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
}

TEST_P(OnEachHost, AMoveOverThePictureEndsIt) {
  auto rivo = StartShowing();
  Ran move = Pointer("to 500 380 sleep 300 to 540 420");
  ASSERT_EQ(move.status, 0) << move.output;
  EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
}

TEST_P(OnEachHost, SIGTERMEndsItWithinASecond) {
  auto rivo = StartShowing();
  kill(rivo->Pid(), SIGTERM);
  EXPECT_EQ(rivo->WaitForExit(1s), 0) << rivo->Errors();
}

// One saver per session: a second one ends at once; the first one's lock goes with it, even when
// it is killed.
TEST_P(OnEachHost, ASecondSaverOfTheSessionEndsAtOnce) {
  auto first = StartShowing();
  auto second = Start({"--overlay", "--no-logo"});
  EXPECT_EQ(second->WaitForExit(5s), 0) << second->Errors();
  EXPECT_EQ(second->Errors(), "");
  EXPECT_TRUE(first->Running()) << first->Errors();
  Ran key = compositor_.Key();
  EXPECT_EQ(first->WaitForExit(5s), 0) << "one key did not end the only saver";

  auto killed = StartShowing();
  kill(killed->Pid(), SIGKILL);
  ASSERT_EQ(killed->WaitForExit(5s), -SIGKILL);
  auto after = StartShowing();
  EXPECT_EQ(after->WaitForExit(1500ms), std::nullopt) << after->Errors();
}

TEST_P(OnEachHost, ALockerThatComesLaterHasTheKeysOnceTheSaverEnds) {
  auto rivo = StartShowing();
  auto keyboard = compositor_.KeyboardFor(8s);
  std::this_thread::sleep_for(500ms);
  Process locker({RIVO_TAKE_KEYBOARD}, compositor_.Env());
  ASSERT_TRUE(
      WaitUntil([&] { return locker.Errors().find("shown") != std::string::npos; }, kPatience))
      << locker.Errors();
  if (GetParam().locker_takes_keyboard) {
    // The keyboard left the saver for good: it ends, the locker has the keys.
    EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
  } else {
    // The saver keeps the keyboard, stacked above the locker, until the user's key ends it.
    EXPECT_EQ(rivo->WaitForExit(1500ms), std::nullopt) << rivo->Errors();
    EXPECT_EQ(locker.Errors().find("keyboard"), std::string::npos);
    Ran key = compositor_.Key();
    EXPECT_EQ(rivo->WaitForExit(5s), 0) << rivo->Errors();
  }
  EXPECT_TRUE(
      WaitUntil([&] { return locker.Errors().find("keyboard") != std::string::npos; }, kPatience))
      << locker.Errors();
}

TEST_P(OnEachHost, SwayidleStartsItOnceTheSeatIsIdle) {
  ConfigHome home;
  auto idle = std::make_unique<Process>(
      std::vector<std::string>{"sh", "-c",
                               "export " + WithRivoOnPath() + " XDG_CONFIG_HOME=" + home.Path() +
                                   "; exec swayidle timeout 2 'rivo --overlay --no-logo'"},
      compositor_.Env());
  EXPECT_EQ(compositor_.WaitForPixels(first_output_, ComposedFrame(1024, 768), 20s), 0)
      << idle->Errors();
  // The saver swayidle started, the only program with that settings folder besides swayidle.
  auto savers = [&] {
    std::vector<int> pids;
    for (int pid : ProcessesWithEnvironment("XDG_CONFIG_HOME", home.Path())) {
      if (CommandLineOf(pid).starts_with("rivo ")) pids.push_back(pid);
    }
    return pids;
  };
  ASSERT_EQ(savers().size(), 1u);
  Ran key = compositor_.Key();  // ends the saver; swayidle stays
  EXPECT_EQ(key.status, 0) << key.output;
  EXPECT_TRUE(WaitUntil([&] { return savers().empty(); }, 5s));
  EXPECT_TRUE(idle->Running()) << idle->Errors();
  idle.reset();
  // The seat idle again may have started it once more.
  for (int pid : savers()) kill(pid, SIGTERM);
}

// The cases on KWin have a fixture of their own: their instance is named KWin.
INSTANTIATE_TEST_SUITE_P(Sway, OnEachHost,
                         ::testing::Values(Host{"Sway", RIVO_SWAY_SESSION, "HEADLESS-1",
                                                "HEADLESS-2", 800, 600, false}),
                         [](const auto& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(KWin, OnEachHost,
                         ::testing::Values(Host{"KWin", RIVO_KWIN_SESSION, "Virtual-0", "Virtual-1",
                                                1024, 768, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rivo::testing
