// The text screen: the character rule, wrapping, scrolling, attributes, the cursor, and the
// item writer's rules for texts, numbers, zones, tabs and templates.
#include <array>
#include <optional>
#include <vector>

#include "console/basic_error.h"
#include "tests/support/console_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;
using Pos = std::pair<int, int>;

using ScreenTest = hestiva::testing::ConsoleTest;
using hestiva::testing::spaces;

// A fresh console is checked before anything is written, since the other tests here build on this
// start: text mode, 80 columns, blank rows, attribute 7 and the cursor at row 1, column 1.
TEST_F(ScreenTest, StartsClearWithAttribute7AndCursorHome) {
  EXPECT_EQ(con.screen().mode, ScreenMode::Text);
  EXPECT_EQ(con.screen().width, 80);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), spaces(80));
  EXPECT_EQ(con.screen().cell(0, 1, 1).attr, 7);
  EXPECT_EQ(cursor(), Pos(1, 1));
  // A page holds one cell for each position of the screen, so 80 x 25 = 2000.
  for (std::size_t p = 0; p < 4; ++p) EXPECT_EQ(con.screen().pages[p].size(), 2000u);
}

// The wrap is not held back until a further character comes. The line end therefore makes a second
// move: the 80th character takes the cursor from row 1 to row 2, and newLine takes it from row 2
// to row 3, with nothing ever written on row 2.
TEST_F(ScreenTest, EightyCharactersAndALineEndLeaveAnEmptyRow) {
  con.writeText(std::string(80, 'x'));
  EXPECT_EQ(cursor(), Pos(2, 1)) << "the 80th character moves the cursor on at once";
  con.newLine();
  EXPECT_EQ(cursor(), Pos(3, 1));
  EXPECT_EQ(row(1), std::string(80, 'x'));
  EXPECT_EQ(row(2), spaces(80));
}

// The text starts at column 1, so it is not moved to another row first. Row 1 takes 80 of the 100
// characters, the other 20 go on row 2, and the cursor stands after them at column 21.
TEST_F(ScreenTest, LongTextWrapsByTheCharacterRule) {
  con.writeText(std::string(100, 'y'));
  EXPECT_EQ(row(1), std::string(80, 'y'));
  EXPECT_EQ(trimmed(2), std::string(20, 'y'));
  EXPECT_EQ(cursor(), Pos(2, 21));
}

TEST_F(ScreenTest, LineEndOnRow24Or25ScrollsRows1To24AndLeavesRow25) {
  for (const int startRow : {24, 25}) {
    SCOPED_TRACE(startRow);
    // The second pass starts on the screen that the first one scrolled. Without the clear, "row9"
    // would be written over a shifted "row10" and leave "row90".
    con.clearScreen();
    for (int r = 1; r <= 25; ++r) {
      con.setCursor(r, 1);
      // Each row carries its own number, so a shift by one shows. The texts are far shorter than
      // 80 characters, so filling row 25 does not itself scroll the screen.
      con.writeText("row" + std::to_string(r));
    }
    con.setCursor(startRow, 10);
    // Both start rows must end at row 24, column 1: from row 24 the cursor stays on its row, from
    // row 25 it goes up one.
    con.newLine();
    EXPECT_EQ(cursor(), Pos(24, 1));
    EXPECT_EQ(trimmed(1), "row2") << "row 1 is lost";
    EXPECT_EQ(trimmed(23), "row24");
    EXPECT_EQ(trimmed(24), "") << "row 24 becomes blank";
    EXPECT_EQ(trimmed(25), "row25") << "row 25 never moves";
  }
}

// Row 23 is the last row from which a line end only moves the cursor. It lands on row 24, and
// "top" is still on row 1.
TEST_F(ScreenTest, LineEndAboveRow24MovesDownWithoutScrolling) {
  con.writeText("top");
  con.setCursor(23, 5);
  con.newLine();
  EXPECT_EQ(cursor(), Pos(24, 1));
  EXPECT_EQ(trimmed(1), "top");
}

TEST_F(ScreenTest, WritingTheLastColumnOfRow25ScrollsTheRowsAbove) {
  con.setCursor(1, 1);
  con.writeText("first");
  con.setCursor(25, 79);
  // The two characters fit exactly, 78 + 2 = 80, so they stay on row 25. Filling column 80 then
  // acts as a line end there: rows 1 to 24 move up, which loses "first", while "ab" stays where it
  // was written.
  con.writeText("ab");
  EXPECT_EQ(cursor(), Pos(24, 1));
  EXPECT_EQ(row(25).substr(78), "ab");
  EXPECT_EQ(trimmed(1), "");
}

// Foreground 15 on background 1 gives 15 + 16 x 1 = 31. Only the blank row that comes in at row 24
// takes it. Row 23 now holds the old row 24, which keeps the attribute 7 it had, because setColor
// changes no cell by itself.
TEST_F(ScreenTest, ScrolledRowTakesTheFillAttribute) {
  con.setColor(15, 1);
  con.setCursor(24, 1);
  con.newLine();
  EXPECT_EQ(con.screen().cell(0, 24, 1).attr, 31);
  EXPECT_EQ(con.screen().cell(0, 23, 1).attr, 7);
}

TEST_F(ScreenTest, ControlCodes) {
  con.setCursor(5, 10);
  // Code 28 moves the cursor one column right and 29 one column left, across row ends in both
  // directions.
  con.writeChar(28);
  EXPECT_EQ(cursor(), Pos(5, 11));
  con.writeChar(29);
  con.writeChar(29);
  EXPECT_EQ(cursor(), Pos(5, 9));
  con.setCursor(5, 1);
  con.writeChar(29);
  EXPECT_EQ(cursor(), Pos(4, 80)) << "29 at column 1 goes to the last column of the row above";
  con.setCursor(1, 1);
  con.writeChar(29);
  EXPECT_EQ(cursor(), Pos(1, 1)) << "not above row 1";
  con.setCursor(3, 80);
  con.writeChar(28);
  EXPECT_EQ(cursor(), Pos(4, 1));
  con.setCursor(3, 7);
  con.writeChar(13);
  EXPECT_EQ(cursor(), Pos(4, 1));
  // Codes 13 and 10 each make a whole line end, so the pair sent one after the other moves two
  // rows, here from row 3 to row 5.
  con.writeChar(10);
  EXPECT_EQ(cursor(), Pos(5, 1));
  EXPECT_EQ(row(3), spaces(80)) << "control codes write nothing";

  // Code 7 reaches the host as a beep, which the script host records instead of sounding it.
  con.writeChar(7);
  ASSERT_EQ(host.beeps().size(), 1u);
  EXPECT_EQ(host.beeps()[0].frequencyHz, 800);

  // The cursor is still at row 5, column 1, so the text lands on row 5. Code 12 must then both
  // blank that row and send the cursor home.
  con.writeText("junk");
  con.writeChar(12);
  EXPECT_EQ(trimmed(5), "");
  EXPECT_EQ(cursor(), Pos(1, 1));
}

TEST_F(ScreenTest, AttributeRule) {
  struct Case {
    int fg;
    std::optional<int> bg;
    int attr;
  };
  // A setting with only a foreground keeps the background of the one before it.
  const std::array<Case, 7> cases = {{{7, 0, 7},
                                      {15, 0, 15},
                                      {23, 0, 135},
                                      {7, 1, 23},
                                      {15, std::nullopt, 31},
                                      {23, std::nullopt, 16 + 7 + 128},
                                      {0, 7, 112}}};
  // The attribute is the foreground modulo 16, plus 16 times the background, plus 128 when the
  // foreground is 16 or more: 23 on 0 gives 7 + 128 = 135. The cases must run in this order,
  // because the two without a background take the 1 set by the case before them.
  forEachCase(
      cases,
      [](const Case& c) {
        return ::testing::Message() << "fg " << c.fg << " bg " << ::testing::PrintToString(c.bg);
      },
      [&](const Case& c) {
        con.setColor(c.fg, c.bg);
        EXPECT_EQ(con.attribute(), c.attr) << "fg " << c.fg;
        con.writeText("x");
        // Writing moved the cursor one column on, so the character is in the column before it.
        // Seven single characters never reach column 80, so that column is always on the same row.
        EXPECT_EQ(con.screen().cell(0, con.screen().cursorRow, con.screen().cursorColumn - 1).attr,
                  c.attr);
      });
  // 32 and -1 lie just outside the foreground range and 8 just above the highest background; each
  // is refused with error 5.
  EXPECT_EQ(errorOf([&] { con.setColor(32); }), 5);
  EXPECT_EQ(errorOf([&] { con.setColor(7, 8); }), 5);
  EXPECT_EQ(errorOf([&] { con.setColor(-1); }), 5);
}

TEST_F(ScreenTest, ClearScreenUsesTheFillAttribute) {
  con.writeText("text");
  con.setColor(7, 1);
  con.clearScreen();
  EXPECT_EQ(cursor(), Pos(1, 1));
  // The whole cell is compared, so the clear must write both a space and the current attribute, 7
  // + 16 = 23. The first and the last cell show that it covers the page from corner to corner.
  EXPECT_EQ(con.screen().cell(0, 1, 1), (Cell{' ', 23}));
  EXPECT_EQ(con.screen().cell(0, 25, 80), (Cell{' ', 23}));
}

TEST_F(ScreenTest, SetCursorPositionsAndVisibility) {
  con.setCursor(10, 20, true);
  EXPECT_EQ(cursor(), Pos(10, 20));
  EXPECT_TRUE(con.screen().cursorVisible);
  // An argument left out keeps its present value, for the row, the column and the visibility
  // alike.
  con.setCursor(std::nullopt, 5);
  EXPECT_EQ(cursor(), Pos(10, 5));
  con.setCursor(3, std::nullopt);
  EXPECT_EQ(cursor(), Pos(3, 5));
  con.setCursor(std::nullopt, std::nullopt, false);
  EXPECT_EQ(cursor(), Pos(3, 5));
  EXPECT_FALSE(con.screen().cursorVisible);
  EXPECT_EQ(con.currentRow(), 3);
  EXPECT_EQ(con.currentColumn(), 5);

  // One position just past each edge of the 80 x 25 screen.
  for (const Pos& bad : std::vector<Pos>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    SCOPED_TRACE(::testing::Message() << bad.first << "," << bad.second);
    EXPECT_EQ(errorOf([&] { con.setCursor(bad.first, bad.second); }), 5);
    EXPECT_EQ(cursor(), Pos(3, 5)) << "a refused call moves nothing";
  }
  // Row 25 is open to the cursor only while the key labels are off. The same row is accepted here,
  // refused with the labels on, and accepted again once they are off.
  con.setCursor(25, 80);
  con.showKeyLabels(true);
  EXPECT_EQ(errorOf([&] { con.setCursor(25, 1); }), 5);
  con.showKeyLabels(false);
  con.setCursor(25, 1);
  EXPECT_EQ(row(25), spaces(80)) << "switching the labels off blanks row 25";
}

TEST_F(ScreenTest, TextItemMovesToTheNextRowWhenItWouldNotFit) {
  struct Case {
    int column;
    std::size_t length;
    Pos start;  // where the text begins
  };
  const std::array<Case, 5> cases = {{
      {60, 30, {2, 1}},   // 59 + 30 > 80
      {51, 30, {1, 51}},  // 50 + 30 = 80 fits
      {1, 100, {1, 1}},   // at column 1 a long text is written from there and wraps
      {80, 1, {1, 80}},
      {80, 2, {2, 1}},
  }};
  // An item moves to the next row when the columns already used plus its length pass the width,
  // unless it starts at column 1. At column 80, length 1 gives 79 + 1 = 80 and stays; length 2
  // gives 81 and moves.
  forEachCase(
      cases,
      [](const Case& c) {
        return ::testing::Message() << "column " << c.column << " length " << c.length;
      },
      [&](const Case& c) {
        con.clearScreen();
        con.setCursor(1, c.column);
        con.writeText(std::string(c.length, 'T'));
        EXPECT_EQ(row(c.start.first)[static_cast<std::size_t>(c.start.second - 1)], 'T');
        // A blank cell before the start shows that the text begins there and not earlier. A start
        // at column 1 has no such cell.
        if (c.start.second > 1) {
          EXPECT_EQ(row(c.start.first)[static_cast<std::size_t>(c.start.second - 2)], ' ');
        }
      });
  con.clearScreen();
  con.setCursor(1, 51);
  con.writeText(std::string(30, 'T'));
  EXPECT_EQ(cursor(), Pos(2, 1)) << "a text ending in column 80 leaves the cursor on the next row";
}

TEST_F(ScreenTest, NumberItemCountsItsTrailingSpace) {
  // " 12345" and its trailing space: at column 75 it moves on, at column 74 it ends in column 80.
  con.setCursor(1, 75);
  // The item is seven characters long: a space in the place of the sign, five digits and the
  // trailing space. At column 75 that makes 74 + 7 = 81, one too many, so the whole number goes to
  // row 2.
  con.writeNumber(12345);
  EXPECT_EQ(trimmed(1), "");
  EXPECT_EQ(row(2).substr(0, 7), " 12345 ");
  EXPECT_EQ(cursor(), Pos(2, 8));

  con.clearScreen();
  con.setCursor(1, 74);
  con.writeNumber(12345);
  // Here 73 + 7 = 80 fits. The trailing space fills column 80 and so takes the cursor to the next
  // row.
  EXPECT_EQ(row(1).substr(73), " 12345 ");
  EXPECT_EQ(cursor(), Pos(2, 1));
}

TEST_F(ScreenTest, NumberItemIsFreeFormAndASpace) {
  con.writeNumber(-1.5f);
  con.writeNumber(0);
  con.writeNumber(0.5f);
  con.writeNumber(10000000);
  // The items take 5, 3, 4 and 7 columns, 19 in all, which leaves the cursor at column 20. Each
  // double space is one number's trailing space and the next one's sign place. 10000000 has eight
  // digits and is written with an exponent.
  EXPECT_EQ(trimmed(1), "-1.5  0  .5  1E+07");
  EXPECT_EQ(cursor(), Pos(1, 20));
}

TEST_F(ScreenTest, ZoneRule) {
  struct Case {
    int width;
    int column;
    Pos after;
  };
  const std::array<Case, 9> cases = {{
      {80, 1, {1, 15}},
      {80, 14, {1, 15}},
      {80, 15, {1, 29}},
      {80, 50, {1, 57}},
      {80, 56, {1, 57}},
      {80, 57, {2, 1}},  // from column 57 on a zone ends the line
      {80, 70, {2, 1}},
      {40, 1, {1, 15}},
      {40, 15, {2, 1}},  // at 40 columns, 29 + 13 would pass the width
  }};
  // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. The next one is used only if it
  // fits whole: after 57 would come 71, and 71 + 13 = 84 passes 80, so the line ends instead.
  forEachCase(
      cases,
      [](const Case& c) {
        return ::testing::Message() << "width " << c.width << " column " << c.column;
      },
      [&](const Case& c) {
        con.setWidth(c.width);
        con.clearScreen();
        con.setCursor(1, c.column);
        con.nextZone();
        EXPECT_EQ(cursor(), c.after);
        // The way to the next zone is filled with spaces, so the row must stay blank.
        EXPECT_EQ(row(1), spaces(static_cast<std::size_t>(c.width)));
      });
}

TEST_F(ScreenTest, ZonesLayOutItems) {
  con.writeText("A");
  con.nextZone();
  con.writeNumber(2);
  con.nextZone();
  con.writeText("C");
  // "A" is in column 1 and the second zone starts at 15, hence 13 spaces. The number fills columns
  // 15 to 17 with its trailing space, and spaces up to column 28 put "C" at 29.
  EXPECT_EQ(trimmed(1), "A" + spaces(13) + " 2" + spaces(12) + "C");
}

TEST_F(ScreenTest, TabRule) {
  struct Case {
    int column;
    int n;
    Pos after;
  };
  const std::array<Case, 8> cases = {{
      {60, 50, {2, 50}},  // past the target: a line end and 49 spaces
      {1, 50, {1, 50}},
      {50, 50, {1, 50}},  // already there: nothing
      {10, 0, {2, 1}},    // below 1 counts as 1
      {10, -5, {2, 1}},
      {1, 81, {1, 1}},  // taken modulo the width
      {1, 85, {1, 5}},
      {1, 160, {1, 80}},
  }};
  forEachCase(
      cases,
      [](const Case& c) { return ::testing::Message() << "column " << c.column << " tab " << c.n; },
      [&](const Case& c) {
        con.clearScreen();
        con.setCursor(1, c.column);
        // A target above the width wraps so that it stays within 1 to 80: 85 becomes 5, and 160
        // becomes 80, not 0.
        con.tabTo(c.n);
        EXPECT_EQ(cursor(), c.after);
        EXPECT_EQ(row(1), spaces(80));
        EXPECT_EQ(row(2), spaces(80));
      });
}

TEST_F(ScreenTest, TemplateIsWrittenAsItStands) {
  const std::vector<Item> items = {std::string("Number of people"), Single(4)};
  con.writeTemplate("\\                                \\ [ ######.## ] ", items, false);
  // The text field is 34 columns wide, backslashes included, so 16 letters are followed by 18
  // spaces. The number is set to the right in its nine columns with two decimals.
  EXPECT_EQ(row(1).substr(0, 49), "Number of people" + spaces(18) + " [      4.00 ] ");
  EXPECT_EQ(cursor(), Pos(1, 50));
  // The last argument asks for a line end after the template. The call before passed false, so
  // this one goes on at column 50 of the same row.
  con.writeTemplate("R=###.##", std::vector<Item>{Single(12.5f)}, true);
  EXPECT_EQ(row(1).substr(49, 8), "R= 12.50");
  EXPECT_EQ(cursor(), Pos(2, 1));
  // A template does not move to the next row before it starts: it wraps by the character rule.
  con.setCursor(3, 75);
  // The field is nine columns wide and starts at 75, so six characters fit on row 3 and ".14" goes
  // on row 4. A text item of that length would have moved to row 4 whole.
  con.writeTemplate("######.##", std::vector<Item>{Single(3.14159f)}, false);
  EXPECT_EQ(row(3).substr(74), "     3");
  EXPECT_EQ(row(4).substr(0, 3), ".14");
}

TEST_F(ScreenTest, KeyLabelLineShowsKeyTexts) {
  con.setKeyText(EventKey::F1, "help");
  con.showKeyLabels(true);
  // The label of F1 takes eight columns, its number and then its text padded with spaces, so the
  // number of F2 stands in column 9.
  EXPECT_EQ(row(25).substr(0, 9), "1help   2");
  con.setCursor(24, 1);
  con.newLine();
  EXPECT_EQ(row(25).substr(0, 5), "1help") << "the label line does not scroll";
}

TEST_F(ScreenTest, WidthFortyHasEightPagesAndWrapsAtForty) {
  con.setColor(15, 1);
  con.setWidth(40);
  EXPECT_EQ(con.attribute(), 31) << "a text width change keeps the colours";
  EXPECT_EQ(con.screen().cell(0, 1, 1).attr, 31);
  EXPECT_EQ(con.screen().width, 40);
  // Half the width halves the page to 40 x 25 = 1000 cells, and there are eight pages to use.
  for (std::size_t p = 0; p < 8; ++p) EXPECT_EQ(con.screen().pages[p].size(), 1000u);
  con.writeText(std::string(41, 'w'));
  EXPECT_EQ(row(1), std::string(40, 'w'));
  EXPECT_EQ(cursor(), Pos(2, 2));
  // The column limit follows the width in use: 41 is valid at 80 columns but refused here.
  EXPECT_EQ(errorOf([&] { con.setCursor(1, 41); }), 5);
  EXPECT_EQ(errorOf([&] { con.setWidth(60); }), 5);
  con.setWidth(80);
  EXPECT_EQ(con.screen().width, 80);
  EXPECT_EQ(trimmed(1), "") << "changing the width clears the screen";
}

}  // namespace
}  // namespace hestiva::console::testing
