#include "charts/welcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help.h"
#include "shell/run_state.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"

namespace hestiva::charts {
namespace {

using console::Point;
using console::ScreenMode;
using namespace hestiva::testing;

// The rounded corners of the two boxes, corners 1-8 (element 0 unused).
// clang-format off
const std::vector<Point> kBox1 = {{0, 0}, {400, 50}, {274, 50}, {274, 105}, {400, 105},
                                  {205, 65}, {205, 120}, {331, 65}, {331, 120}};
const std::vector<Point> kBox2 = {{0, 0}, {338, 70}, {287, 70}, {287, 92}, {338, 92},
                                  {260, 76}, {260, 98}, {310, 76}, {310, 98}};
// clang-format on

// The 32 lines: 12 edges of each box, then the 8 joining lines.
std::vector<Segment> welcomeLines() {
  const int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 6},
                            {6, 3}, {5, 7}, {7, 8}, {8, 6}, {1, 7}, {4, 8}};
  std::vector<Segment> lines;
  for (const auto* box : {&kBox1, &kBox2})
    for (const auto& e : edges)
      lines.push_back(
          {(*box)[static_cast<std::size_t>(e[0])], (*box)[static_cast<std::size_t>(e[1])]});
  for (std::size_t j = 1; j <= 8; ++j) lines.push_back({kBox1[j], kBox2[j]});
  return lines;
}

void expectTitleTexts(const console::Screen& s) {
  EXPECT_EQ(row(s, 2), padded(std::string(35, ' ') + "WELCOME TO", 80));
  EXPECT_EQ(row(s, 5), padded(std::string(24, ' ') + "Corvath", 80));
  EXPECT_EQ(row(s, 18),
            padded(std::string(13, ' ') + "Presenting Hestiva for the IBM Personal Computer", 80));
  EXPECT_EQ(row(s, 19), padded(std::string(31, ' ') + "Version 1.20", 80));
  for (int r : {1, 3, 4, 6, 7, 12, 16, 17, 20, 21, 22}) EXPECT_EQ(row(s, r), padded("", 80)) << r;
}

TEST(Welcome, ColourDisplayDrawsTheThirtyTwoLinesOnTheWideScreen) {
  ScriptedSession rig{Routines::None};
  rig.host.addKeys("7");
  rig.state.pendingOption = 0;
  showWelcome(rig.session);

  ASSERT_EQ(rig.host.screens().size(), 1u);
  const console::Screen& s = rig.host.screens()[0];
  EXPECT_EQ(s.mode, ScreenMode::Graphics640);
  EXPECT_EQ(s.width, 80);
  EXPECT_EQ(s.pixelWidth, 640);
  expectTitleTexts(s);
  EXPECT_EQ(row(s, 23), padded("", 80));
  EXPECT_EQ(row(s, 24), padded("", 80));
  EXPECT_EQ(row(s, 25), padded(std::string(27, ' ') + "When ready, hit any key.", 80));

  const std::vector<Segment> lines = welcomeLines();
  ASSERT_EQ(lines.size(), 32u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(segmentDrawn(s, lines[i]))
        << "line " << i + 1 << " (" << lines[i].from.x << ", " << lines[i].from.y << ") - ("
        << lines[i].to.x << ", " << lines[i].to.y << ")";
  }
  // No other pixel is lit outside the text cells; the drawing lies in x 205-400, y 50-120.
  for (int y = 0; y < s.pixelHeight; ++y) {
    for (int x = 0; x < s.pixelWidth; ++x) {
      if (!lit(s, x, y) || inTextCell(s, x, y)) continue;
      bool onLine = false;
      for (const Segment& l : lines) onLine = onLine || distanceTo(l, x, y) < 1.5;
      ASSERT_TRUE(onLine) << "stray pixel at (" << x << ", " << y << ")";
      EXPECT_TRUE(x >= 205 && x <= 400 && y >= 50 && y <= 120);
    }
  }
  // The key is thrown away.
  EXPECT_EQ(rig.state.pendingOption.value(), 0.0f);
  // The picture in words, for hosts that give it as text: its title.
  ASSERT_EQ(rig.host.pictures().size(), 1u);
  EXPECT_EQ(rig.host.pictures()[0].title, "WELCOME TO Corvath");
  EXPECT_TRUE(rig.host.pictures()[0].items.empty());
}

TEST(Welcome, MonochromeDisplayShowsTheTextsOnly) {
  ScriptedSession rig{Routines::None};
  rig.state.monochromeDisplay = shell::TRUE_FLAG;
  rig.console.setMonochromeAdapter(true);
  rig.host.addKeys("{Enter}");
  showWelcome(rig.session);

  ASSERT_EQ(rig.host.screens().size(), 1u);
  const console::Screen& s = rig.host.screens()[0];
  EXPECT_EQ(s.mode, ScreenMode::Text);
  expectTitleTexts(s);
  EXPECT_EQ(row(s, 23), padded(std::string(9, ' ') + "When ready, hit any key.", 80));
  EXPECT_EQ(row(s, 24), padded("", 80));
  EXPECT_EQ(row(s, 25), padded("", 80));
  EXPECT_EQ(s.cursorRow, 23);
  EXPECT_EQ(s.cursorColumn, 34);
  EXPECT_TRUE(rig.host.pictures().empty()) << "no picture, nothing to describe";
}

// F1 on the welcome screen: the help shows at 80 columns (the screen is in the 640-dot mode by
// then), the drawing is gone when it closes, the cursor goes to row 1, column 1 (no position
// has been saved yet: the run state's start values), and the wait goes on.
TEST(Welcome, HelpFromTheWelcomeScreen) {
  ScriptedSession rig{Routines::None};
  shell::initializeRunState(rig.state);
  ASSERT_EQ(rig.state.helpContext.value(), 0.0f);
  rig.console.setKeyHandler(console::EventKey::F1, [&rig] { help::showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.host.addKeys("{F1}xy");
  showWelcome(rig.session);

  ASSERT_EQ(rig.host.screens().size(), 3u);
  const console::Screen& page = rig.host.screens()[1];
  EXPECT_EQ(page.mode, ScreenMode::Text);
  EXPECT_EQ(page.width, 80);
  EXPECT_EQ(page.visiblePage, 1);
  EXPECT_EQ(row(page, 1).substr(0, 26), "This program calculates a ");

  const console::Screen& after = rig.host.screens()[2];
  EXPECT_EQ(after.mode, ScreenMode::Text);
  EXPECT_EQ(after.visiblePage, 0);
  EXPECT_EQ(after.width, 80);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(after, r), padded("", 80)) << r;
  EXPECT_EQ(after.cursorRow, 1);
  EXPECT_EQ(after.cursorColumn, 1);
  EXPECT_TRUE(rig.host.keysLeft() == 0);
}

}  // namespace
}  // namespace hestiva::charts
