// Reply-line input: the prompt, the editing keys, the refusal chirp, splitting the reply into
// values, "?Redo from start" and the "Overflow" line, and how the reply stands on the screen.
#include <string>
#include <variant>
#include <vector>

#include "tests/support/console_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;
using ReadLineTest = hestiva::testing::ConsoleTest;
using hestiva::testing::spaces;

// The length of such a list is also the number of values readLine wants, so with either of these
// two an unquoted comma in the reply makes one value too many.
const std::vector<ItemKind> kText = {ItemKind::Text};
const std::vector<ItemKind> kNumber = {ItemKind::Number};

// A refused key sounds these two beeps in this order, so a test that counts beeps gets two for one
// refused key.
const hosts::Beep kChirpHigh{1000, 50};
const hosts::Beep kChirpLow{500, 50};

TEST_F(ReadLineTest, PromptIsFollowedByQuestionMarkAndSpace) {
  keys("y{Enter}");
  // The prompt starts at the cursor, here row 5 and column 3, so the row expected below begins
  // with two blanks.
  con.setCursor(5, 3);
  con.readLine("Do you want a graphic display of load", kText);
  EXPECT_EQ(trimmed(5), "  Do you want a graphic display of load? y");
  EXPECT_EQ(cursor(), (std::pair{6, 1})) << "Enter ends the line";

  keys("{Enter}");
  // This call goes on where the first reply's Enter left the cursor, on row 6. Even an empty
  // prompt gets its question mark.
  con.readLine("", kText);
  EXPECT_EQ(trimmed(6), "?");
}

TEST_F(ReadLineTest, NumberReplies) {
  struct Case {
    const char* keys;
    float value;
  };
  // A blank inside a number is dropped, so "1 000" is 1000, and an empty or blank reply counts as
  // 0 instead of being asked again. "&H1F" is hexadecimal: 1 * 16 + 15 = 31. All the expected
  // values are exact in a float, so they can be compared for equality.
  forEachCase(
      {Case{"42{Enter}", 42.0f}, Case{"  42  {Enter}", 42.0f}, Case{"1e3{Enter}", 1000.0f},
       Case{"{Enter}", 0.0f}, Case{"1 000{Enter}", 1000.0f}, Case{"-2.5{Enter}", -2.5f},
       Case{"&H1F{Enter}", 31.0f}, Case{"7%{Enter}", 7.0f}, Case{"   {Enter}", 0.0f}},
      [](const Case& c) { return c.keys; },
      [&](const Case& c) {
        // Each case has to start on row 1, because the cursor row is what tells one accepted reply
        // (row 2) from a reply that was asked again (row 4).
        con.clearScreen();
        keys(c.keys);
        const std::vector<Item> values = con.readLine("Value", kNumber);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(std::get<Single>(values[0]).value(), c.value);
        EXPECT_EQ(cursor(), (std::pair{2, 1})) << "accepted at once, no redo";
      });
}

TEST_F(ReadLineTest, TextReplies) {
  struct Case {
    const char* keys;
    const char* text;
  };
  // Blanks around the reply or around its quotes are dropped, while blanks and commas inside the
  // quotes are kept. A quote that is not closed runs to the end of the reply.
  forEachCase(
      {Case{"North wall{Enter}", "North wall"}, Case{"  Smith   {Enter}", "Smith"},
       Case{"\"Smith, John\"{Enter}", "Smith, John"}, Case{"  \"  padded \"  {Enter}", "  padded "},
       Case{"{Enter}", ""}, Case{"MiXeD{Enter}", "MiXeD"}, Case{"\"open{Enter}", "open"}},
      &Case::keys, [&](const Case& c) {
        con.clearScreen();
        keys(c.keys);
        const std::vector<Item> values = con.readLine("", kText);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(std::get<std::string>(values[0]), c.text);
        EXPECT_EQ(cursor(), (std::pair{2, 1}));
      });
}

TEST_F(ReadLineTest, BadRepliesAreAskedAgain) {
  struct Case {
    const char* bad;
    std::vector<ItemKind> kinds;
  };
  const std::vector<ItemKind> twoNumbers = {ItemKind::Number, ItemKind::Number};
  // A reply is refused for too many values ("1,2" for one number), too few ("5" for two), text
  // that is not wholly a number ("12abc"), or anything but blanks after a closing quote. Smith,
  // John without quotes counts as two values.
  forEachCase(
      {Case{"1,2", kNumber}, Case{"abc", kNumber}, Case{"12abc", kNumber},
       Case{"Smith, John", kText}, Case{"\"quoted\" tail", kText}, Case{"5", twoNumbers},
       Case{"1,2,3", twoNumbers}},
      [](const Case& c) { return c.bad; },
      [&](const Case& c) {
        con.clearScreen();
        // The second reply answers the repeated prompt and must hold as many values as the case
        // asks for, or it would be refused as well.
        keys(std::string(c.bad) + "{Enter}" + (c.kinds.size() == 2 ? "1,2" : "9") + "{Enter}");
        const std::vector<Item> values = con.readLine("Q", c.kinds);
        EXPECT_EQ(trimmed(1), "Q? " + std::string(c.bad));
        EXPECT_EQ(trimmed(2), "?Redo from start");
        EXPECT_EQ(trimmed(3), c.kinds.size() == 2 ? "Q? 1,2" : "Q? 9");
        EXPECT_EQ(cursor(), (std::pair{4, 1}));
        ASSERT_EQ(values.size(), c.kinds.size());
      });
}

TEST_F(ReadLineTest, TooLargeANumberGivesOverflowBeforeTheRedo) {
  // 1e39 is well formed but beyond the largest float, about 3.4e38, so the reply is refused with
  // one more line on the screen than a malformed one.
  keys("1e39{Enter}5{Enter}");
  const std::vector<Item> values = con.readLine("Rate ", kNumber);
  EXPECT_EQ(trimmed(1), "Rate ? 1e39");
  EXPECT_EQ(trimmed(2), "Overflow");
  EXPECT_EQ(trimmed(3), "?Redo from start");
  EXPECT_EQ(trimmed(4), "Rate ? 5");
  EXPECT_EQ(std::get<Single>(values[0]).value(), 5.0f);
}

TEST_F(ReadLineTest, SeveralValuesOfMixedKinds) {
  // The comma inside the quotes does not split, and the blanks around the quotes and commas belong
  // to no value. std::get throws if a value has another kind than the one asked for in its place.
  keys(" \"Doe, J\" , 12 ,x{Enter}");
  const std::vector<ItemKind> kinds = {ItemKind::Text, ItemKind::Number, ItemKind::Text};
  const std::vector<Item> values = con.readLine("", kinds);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(std::get<std::string>(values[0]), "Doe, J");
  EXPECT_EQ(std::get<Single>(values[1]).value(), 12.0f);
  EXPECT_EQ(std::get<std::string>(values[2]), "x");
}

TEST_F(ReadLineTest, EditingKeys) {
  struct Case {
    const char* keys;
    const char* reply;
  };
  // In the third case the two Lefts put the cursor on b and X goes in before it, giving aXbc. The
  // next Left steps back onto X and ends insert mode, so Y replaces X: aYbc.
  forEachCase(
      {
          Case{"abc{Left}{Left}X{Enter}", "aXc"},               // overwrite mode
          Case{"abc{Left}{Left}{Ins}X{Enter}", "aXbc"},         // insert mode
          Case{"abc{Left}{Left}{Ins}X{Left}Y{Enter}", "aYbc"},  // Left ends insert mode
          Case{"abc{Left}{Left}{Ins}{Ins}X{Enter}", "aXc"},     // Ins toggles
          Case{"abc{Bksp}{Enter}", "ab"}, Case{"abc{Left}{Left}{Bksp}{Enter}", "bc"},
          Case{"{Bksp}a{Enter}", "a"}, Case{"abc{Left}{Left}{Del}{Enter}", "ac"},
          Case{"abc{Del}{Enter}", "abc"}, Case{"abc{Esc}xy{Enter}", "xy"},
          Case{"abcdef{Left}{Left}{Left}{Ctrl-End}{Enter}", "abc"},
          Case{"ab{Left}{Left}{End}c{Enter}", "abc"},
          Case{"ab{Left}{Left}{Left}{Right}{Right}{Right}c{Enter}", "abc"},
          Case{"ab{Left}{Left}{Enter}", "ab"},            // Enter takes the whole reply
          Case{"a{Home}{Up}{Ctrl-A}{F4}b{Enter}", "ab"},  // refused keys change nothing
      },
      [](const Case& c) { return c.keys; },
      [&](const Case& c) {
        con.clearScreen();
        keys(c.keys);
        const std::vector<Item> values = con.readLine("", kText);
        EXPECT_EQ(std::get<std::string>(values[0]), c.reply);
        // Comparing the whole row also catches characters left standing behind a reply that became
        // shorter.
        EXPECT_EQ(trimmed(1), "? " + std::string(c.reply))
            << "the screen shows the reply as edited";
      });
}

TEST_F(ReadLineTest, RefusedKeysChirpInTwoTones) {
  keys("{Home}{Ctrl-A}{Enter}");
  con.readLine("", kText);
  EXPECT_EQ(host.beeps(), (std::vector<hosts::Beep>{kChirpHigh, kChirpLow, kChirpHigh, kChirpLow}));
}

TEST_F(ReadLineTest, TheReplyHoldsAtMost255Characters) {
  keys(std::string(256, 'k') + "{Enter}");
  const std::vector<Item> values = con.readLine("", kText);
  EXPECT_EQ(std::get<std::string>(values[0]).size(), 255u);
  EXPECT_EQ(host.beeps(), (std::vector<hosts::Beep>{kChirpHigh, kChirpLow}));
  // The records are emptied so that the count at the end covers the second reply alone.
  host.clearRecords();
  // Left puts the cursor on the last k, so z would replace it without making the reply longer, and
  // it is refused all the same.
  keys(std::string(255, 'k') + "{Left}z{Enter}");
  EXPECT_EQ(std::get<std::string>(con.readLine("", kText)[0]), std::string(255, 'k'))
      << "a full reply refuses even an overwrite";
  EXPECT_EQ(host.beeps().size(), 2u);
}

TEST_F(ReadLineTest, TabInsertsSpacesToTheNextColumnThatIsAMultipleOf8) {
  // Spaces are written up to that column: the cursor lands on it, as a zone's spaces stop at the
  // zone's first column.
  keys("{Tab}x{Tab}{Tab}y{Enter}");
  const std::vector<Item> values = con.readLine("", kText);
  // "? " ends in column 2: spaces fill columns 3-7 and x stands in column 8; from column 9 the
  // next multiple of 8 is 16, from column 16 it is 24, where y stands.
  EXPECT_EQ(trimmed(1), "?      x" + spaces(15) + "y");
  // The second Tab fills columns 9-15 and the third 16-23, which makes 7 + 8 = 15 spaces between x
  // and y.
  EXPECT_EQ(std::get<std::string>(values[0]), "x" + spaces(15) + "y") << "leading blanks skipped";
  EXPECT_EQ(con.screen().cell(0, 1, 8).code, 'x');
  EXPECT_EQ(con.screen().cell(0, 1, 24).code, 'y');

  keys("ab{Left}{Tab}{Enter}");
  EXPECT_EQ(std::get<std::string>(con.readLine("", kText)[0]), "a    b")
      << "inserted before the cursor: b was in column 4, spaces fill columns 4-7";

  struct Case {
    int column;          // where Tab is pressed
    std::size_t spaces;  // what it inserts there
  };
  // From column 80 (a multiple of 8) the spaces go on over the row end to column 8 below.
  forEachCase(
      {Case{4, 4}, Case{7, 1}, Case{8, 8}, Case{9, 7}, Case{16, 8}, Case{79, 1}, Case{80, 8}},
      [](const Case& c) { return c.column; },
      [&](const Case& c) {
        con.clearScreen();
        // The reply's first character would stand in column - 2 + 1, so three columns are taken
        // off to press Tab in the wanted one: for 80 the prompt starts in column 77. The quote
        // keeps the leading spaces, which an unquoted reply would lose.
        con.setCursor(5, c.column - 3);  // "? " and the opening quote come first
        keys("\"{Tab}z\"{Enter}");
        EXPECT_EQ(std::get<std::string>(con.readLine("", kText)[0]), spaces(c.spaces) + "z");
      });
}

TEST_F(ReadLineTest, DeletingBlanksTheCellsTheReplyLeft) {
  // Four Lefts from the end put the cursor on c, and the two Dels remove c and d. The reply then
  // ends in column 6, and columns 7 and 8, where e and f stood, must be blank.
  keys("abcdef{Left*4}{Del}{Del}{Enter}");
  con.readLine("", kText);
  EXPECT_EQ(row(1), "? abef" + spaces(74));
}

TEST_F(ReadLineTest, TheCursorShowsWhileTheReplyIsTyped) {
  con.setCursor(std::nullopt, std::nullopt, false);
  keys("ab{Enter}");
  con.readLine("Q", kText);
  ASSERT_FALSE(host.screens().empty());
  EXPECT_TRUE(host.screens().front().cursorVisible);
  EXPECT_EQ(host.screens().front().cursorColumn, 4) << "right after \"Q? \"";
  EXPECT_EQ(host.screens().back().cursorColumn, 6);
  EXPECT_FALSE(con.screen().cursorVisible) << "the visibility set before comes back";
}

TEST_F(ReadLineTest, ALongReplyWrapsAndScrollsLikeOutput) {
  con.setCursor(1, 1);
  con.writeText("top");
  con.setCursor(24, 1);
  keys(std::string(80, 'r') + "{Enter}");
  con.readLine("", kText);
  // "? " and 78 characters fill row 24, which scrolls once for the last 2; Enter scrolls again.
  EXPECT_EQ(row(22), "? " + std::string(78, 'r'));
  // These two characters were on row 24 and moved up once, with Enter, while the row before them
  // moved up twice.
  EXPECT_EQ(trimmed(23), "rr");
  EXPECT_EQ(cursor(), (std::pair{24, 1}));
  EXPECT_EQ(trimmed(25), "");
}

TEST_F(ReadLineTest, ClearingAReplyThatScrolledBlanksBothRowsAndStaysWhereItWent) {
  con.setCursor(24, 1);
  // The last 2 characters scroll the screen, so the reply now starts on row 23. Esc has to go back
  // to that row, not to row 24 where the prompt was written, and Enter then reaches row 24 without
  // another scroll.
  keys(std::string(80, 'a') + "{Esc}b{Enter}");
  con.readLine("", kText);
  EXPECT_EQ(row(23), "? b" + spaces(77));
  EXPECT_EQ(row(24), spaces(80));
  EXPECT_EQ(cursor(), (std::pair{24, 1}));
}

TEST_F(ReadLineTest, EditingAWrappedReplyReflowsBothRows) {
  con.setCursor(10, 1);
  // Home is refused and moves nothing, so the three Lefts leave 76 characters before the cursor.
  // With XY the reply has 81 characters: 78 fit after the prompt on row 10 and 3 go to row 11.
  keys(std::string(79, 'a') + "{Home}" + "{Left}{Left}{Left}{Ins}XY{Enter}");
  con.readLine("", kText);
  EXPECT_EQ(row(10), "? " + std::string(76, 'a') + "XY");
  EXPECT_EQ(trimmed(11), "aaa");
  EXPECT_EQ(cursor(), (std::pair{12, 1}));
}

TEST_F(ReadLineTest, AReplyExactlyFillingTheRowLeavesAnEmptyRow) {
  // The prompt's 2 columns and 78 characters fill row 1 exactly. The cursor is then already on row
  // 2, and Enter moves it on from there to row 3.
  keys(std::string(78, 'e') + "{Enter}");
  con.readLine("", kText);
  EXPECT_EQ(cursor(), (std::pair{3, 1}));
  EXPECT_EQ(trimmed(2), "");
}

TEST_F(ReadLineTest, AReplyOnRow25EndsWithAScroll) {
  con.setCursor(2, 1);
  con.writeText("menu");
  con.setCursor(25, 1);
  keys("y{Enter}");
  const std::vector<Item> values = con.readLine("Do you want a graphic display of load", kText);
  EXPECT_EQ(std::get<std::string>(values[0]), "y");
  EXPECT_EQ(trimmed(25), "Do you want a graphic display of load? y");
  EXPECT_EQ(trimmed(1), "menu") << "the line end on row 25 scrolled rows 1-24";
  EXPECT_EQ(cursor(), (std::pair{24, 1}));
}

TEST_F(ReadLineTest, AReplyFromRow25GoesOnAtRow24AndAnInsertReflowsAcrossBoth) {
  con.setCursor(25, 1);
  // One Left for each of the 80 characters brings the cursor back to the first, across the jump
  // from row 24 to row 25.
  std::string back;
  for (int i = 0; i < 80; ++i) back += "{Left}";
  keys(std::string(80, 'a') + back + "{Ins}X{Enter}");
  con.readLine("", kText);
  // 78 characters fill row 25 after "? "; the last 2 went on at row 24 (rows 1-24 scrolled
  // once), the insert moved one more there, and Enter's line end scrolled rows 1-24 again.
  EXPECT_EQ(row(25), "? X" + std::string(77, 'a'));
  EXPECT_EQ(trimmed(23), "aaa");
  EXPECT_EQ(trimmed(24), "");
  EXPECT_EQ(cursor(), (std::pair{24, 1}));
}

TEST_F(ReadLineTest, TheReplyIsEchoedInTheCurrentColour) {
  con.setColor(23, 0);
  keys("n{Enter}");
  con.readLine("  Are you SURE you want to exit", kText);
  // The prompt has 31 characters and "? " takes columns 32 and 33, so the reply starts in column
  // 34.
  EXPECT_EQ(con.screen().cell(0, 1, 34).code, 'n');
  EXPECT_EQ(con.screen().cell(0, 1, 34).attr, 135);
}

TEST_F(ReadLineTest, KeyTextsAreTypedIntoTheReply) {
  con.setKeyText(EventKey::F7, "12");
  keys("{F7}3{Enter}");
  EXPECT_EQ(std::get<Single>(con.readLine("", kNumber)[0]).value(), 123.0f);
}

}  // namespace
}  // namespace hestiva::console::testing
