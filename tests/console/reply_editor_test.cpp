// The editing rules of readLine's reply and of the line editor, key by key. A reply is written
// with "|" where the cursor stands ("ab|c": the cursor on the "c").
#include "console/reply_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;

// The cast to an unsigned byte keeps codes above 127 from turning negative where char is signed.
KeyPress ch(char c) {
  return KeyPress::character(static_cast<std::uint8_t>(c));
}
KeyPress ext(std::uint8_t scanCode) {
  return KeyPress::extended(scanCode);
}

// Takes the bar out and makes its position the cursor: "a|bc" becomes the text abc with cursor 1.
// The argument must hold a bar, since without one find returns npos and erase throws. Only the
// first bar counts, so a reply that itself contains a bar cannot be written this way.
TypedText typed(const std::string& marked) {
  const std::size_t bar = marked.find('|');
  std::string text = marked;
  text.erase(bar, 1);
  return TypedText{text, bar};
}

// The reverse of typed, so one string comparison checks text and cursor together. A cursor equal
// to the length is valid and puts the bar at the end; one beyond it makes insert throw.
std::string marked(const TypedText& t) {
  std::string s = t.text;
  s.insert(t.cursor, 1, '|');
  return s;
}

// Gives a sound a name so that a failed comparison prints a word. The return after the switch is
// reached only by a value outside the three listed.
const char* soundName(Sound s) {
  switch (s) {
    case Sound::None:
      return "none";
    case Sound::Beep:
      return "beep";
    case Sound::Chirp:
      return "chirp";
  }
  return "?";
}

TEST(ReplyEditorTest, ReadLineReplies) {
  struct Case {
    const char* rule;
    std::string before;
    bool insert;
    KeyPress key;
    // Tab depends on this column and not on the position in the reply: with the cursor after ab in
    // column 5 it fills columns 5, 6 and 7, which is 3 spaces.
    int column;  // of the cursor on the screen
    std::string after;
    // Kept apart from the flag before the key because the keys differ: Left, Right, End, Ctrl+End
    // and Esc end insert mode, while Backspace, Del and a refused key leave it as it was.
    bool insertAfter;
    bool accepted;
    // Positions in the reply, the second one exclusive. The range reaches to the end of the longer
    // of the old and new text, so that cells given up are blanked: Backspace in "ab|c" leaves ac
    // but redraws 1 to 3, the c and the cell it left.
    std::size_t redrawFrom, redrawTo;  // equal when nothing is shown anew
    Sound sound;
  };
  // Since all its characters are alike, full.substr(1) in the table simply means 254 of them. Tab
  // in column 9 would insert 7 spaces up to column 16, but after 254 characters there is room for
  // 1, so only position 254 is redrawn.
  const std::string full(255, 'x');
  // A full reply with the cursor on its last character, where typing would overwrite and not
  // lengthen it.
  const std::string fullTail = full.substr(0, 254) + "|x";
  // clang-format off
  const Case cases[] = {
      {"a printable key at the end is appended", "ab|", false, ch('c'), 3, "abc|", false, false, 2, 3, Sound::None},
      {"a printable key overwrites the character under the cursor", "a|bc", false, ch('X'), 2, "aX|c", false, false, 1, 3, Sound::None},
      {"in insert mode it goes in before it", "a|bc", true, ch('X'), 2, "aX|bc", true, false, 1, 4, Sound::None},
      {"Enter accepts the reply and puts the cursor after it", "a|bc", true, ch('\r'), 2, "abc|", true, true, 0, 0, Sound::None},
      {"Backspace removes the character left of the cursor", "ab|c", false, ch('\b'), 3, "a|c", false, false, 1, 3, Sound::None},
      {"Backspace at the start does nothing, silently", "|abc", false, ch('\b'), 1, "|abc", false, false, 0, 0, Sound::None},
      {"Backspace keeps insert mode", "ab|", true, ch('\b'), 3, "a|", true, false, 1, 2, Sound::None},
      {"Esc clears the whole reply and ends insert mode", "ab|c", true, ch('\x1b'), 3, "|", false, false, 0, 3, Sound::None},
      {"Tab inserts spaces up to the next column that is a multiple of 8", "ab|", false, ch('\t'), 5, "ab   |", false, false, 2, 5, Sound::None},
      {"Tab from column 8 goes on to column 16", "|", false, ch('\t'), 8, "        |", false, false, 0, 8, Sound::None},
      {"Tab inserts even in overwrite mode", "|ab", false, ch('\t'), 7, " |ab", false, false, 0, 3, Sound::None},
      {"Left moves back and ends insert mode", "ab|", true, ext(scan::Left), 3, "a|b", false, false, 0, 0, Sound::None},
      {"Left at the start stays", "|ab", false, ext(scan::Left), 1, "|ab", false, false, 0, 0, Sound::None},
      {"Right moves on and ends insert mode", "|ab", true, ext(scan::Right), 1, "a|b", false, false, 0, 0, Sound::None},
      {"Right at the end stays", "ab|", false, ext(scan::Right), 3, "ab|", false, false, 0, 0, Sound::None},
      {"End moves after the last character", "|ab", true, ext(scan::End), 1, "ab|", false, false, 0, 0, Sound::None},
      {"Ctrl+End clears from the cursor to the end", "a|bc", true, ext(scan::CtrlEnd), 2, "a|", false, false, 1, 3, Sound::None},
      {"Ins switches insert mode on", "a|b", false, ext(scan::Ins), 2, "a|b", true, false, 0, 0, Sound::None},
      {"Ins switches insert mode off", "a|b", true, ext(scan::Ins), 2, "a|b", false, false, 0, 0, Sound::None},
      {"Del removes the character under the cursor", "a|bc", true, ext(scan::Del), 2, "a|c", true, false, 1, 3, Sound::None},
      {"Del at the end does nothing", "ab|", false, ext(scan::Del), 3, "ab|", false, false, 0, 0, Sound::None},
      {"a control key is refused", "a|", false, ch('\x01'), 2, "a|", false, false, 0, 0, Sound::Chirp},
      {"the delete character is refused", "a|", false, ch('\x7f'), 2, "a|", false, false, 0, 0, Sound::Chirp},
      {"Home is refused", "a|", true, ext(scan::Home), 2, "a|", true, false, 0, 0, Sound::Chirp},
      {"an untrapped function key is refused", "a|", false, ext(scan::F4), 2, "a|", false, false, 0, 0, Sound::Chirp},
      {"the NUL key is refused", "a|", false, ext(scan::NulKey), 2, "a|", false, false, 0, 0, Sound::Chirp},
      {"a printable key is refused at 255 characters", full + "|", false, ch('y'), 16, full + "|", false, false, 0, 0, Sound::Chirp},
      {"so is overwriting at 255 characters", fullTail, false, ch('y'), 15, fullTail, false, false, 0, 0, Sound::Chirp},
      {"Tab is refused at 255 characters", full + "|", false, ch('\t'), 16, full + "|", false, false, 0, 0, Sound::Chirp},
      {"Tab inserts only what the limit leaves room for", full.substr(1) + "|", false, ch('\t'), 9, full.substr(1) + " |", false, false, 254, 255, Sound::None},
      {"Backspace still works at 255 characters", full + "|", false, ch('\b'), 16, full.substr(1) + "|", false, false, 254, 255, Sound::None},
  };
  // clang-format on
  forEachCase(
      cases,
      [](const Case& c) {
        // Long replies are named by their size to keep the message readable. The size includes the
        // bar, so a full reply appears as 256 chars.
        return ::testing::Message()
               << c.rule << ": "
               << (c.before.size() < 20 ? c.before : std::to_string(c.before.size()) + " chars");
      },
      [&](const Case& c) {
        // Both forms give the same step: the state copied into the step, and edited in place.
        const ReplyState before{typed(c.before), c.insert};
        const ReplyStep copied = editReply(before, c.key, c.column);
        // The in-place form returns only the effect and changes the state it is given. It
        // therefore works on a copy of before, and its effect is put together with that state into
        // a step that can be checked like the other.
        ReplyStep inPlace{before};
        const ReplyEffect effect = editReplyInPlace(inPlace.state, c.key, c.column);
        inPlace.accepted = effect.accepted;
        inPlace.redrawFrom = effect.redrawFrom;
        inPlace.redrawTo = effect.redrawTo;
        inPlace.sound = effect.sound;
        // The cast gives both pointers the same type; a braced list in a range-based for does not
        // compile with a const and a non-const pointer mixed.
        for (const ReplyStep* step : {&copied, static_cast<const ReplyStep*>(&inPlace)}) {
          SCOPED_TRACE(step == &copied ? "copied" : "in place");
          EXPECT_EQ(marked(step->state.typed), c.after);
          EXPECT_EQ(step->state.insertMode, c.insertAfter);
          EXPECT_EQ(step->accepted, c.accepted);
          // Comparing the lengths lets an empty range stand at any position. The subtraction is
          // unsigned, so a range that ran backwards would give a huge length and fail here.
          EXPECT_EQ(step->redrawTo - step->redrawFrom, c.redrawTo - c.redrawFrom);
          if (c.redrawTo > c.redrawFrom) {
            EXPECT_EQ(step->redrawFrom, c.redrawFrom);
            EXPECT_EQ(step->redrawTo, c.redrawTo);
          }
          EXPECT_STREQ(soundName(step->sound), soundName(c.sound));
        }
      });
}

TEST(ReplyEditorTest, LineEditorKeys) {
  struct Case {
    const char* rule;
    // A plain string without a bar is enough, because this editor types and erases only at the
    // end.
    std::string before;
    std::size_t maxLength;
    KeyPress key;
    // It has to be a std::string: the NUL key stores code 0, and a C string would end there,
    // making "1" followed by code 0 look like "1".
    std::string after;
    bool ended;
    // Says what changes on the screen, apart from what is stored. The two can differ: a backslash
    // is shown as a backslash but stored as a carriage return.
    LineShow show;
    // For a control key this is its code plus 64: 1 gives 65, an A, 9 gives 73, an I, and 27 gives
    // 91, the opening bracket. The 0 in other rows is a filler that is not compared.
    char shown;
    bool bright;
    Sound sound;
  };
  // clang-format off
  const Case cases[] = {
      {"a printable key is shown and stored", "1", 10, ch('2'), "12", false, LineShow::Character, '2', false, Sound::None},
      {"Enter ends the reply and is not stored", "12", 10, ch('\r'), "12", true, LineShow::Nothing, 0, false, Sound::None},
      {"Backspace erases the last character and its column", "12", 10, ch('\b'), "1", false, LineShow::EraseLast, 0, false, Sound::None},
      {"Backspace with nothing typed beeps", "", 10, ch('\b'), "", false, LineShow::Nothing, 0, false, Sound::Beep},
      {"a key beyond the limit beeps", "1234567890", 10, ch('1'), "1234567890", false, LineShow::Nothing, 0, false, Sound::Beep},
      {"Backspace still works at the limit", "1234567890", 10, ch('\b'), "123456789", false, LineShow::EraseLast, 0, false, Sound::None},
      {"Enter still works at the limit", "1234567890", 10, ch('\r'), "1234567890", true, LineShow::Nothing, 0, false, Sound::None},
      {"a backslash is shown as itself and stored as a carriage return", "12", 10, ch('\\'), "12\r", false, LineShow::Character, '\\', false, Sound::None},
      {"a control key is shown bright as the letter 64 above it", "1", 10, ch('\x01'), "1\x01", false, LineShow::Character, 'A', true, Sound::None},
      {"Tab shows as a bright I", "", 10, ch('\t'), "\t", false, LineShow::Character, 'I', true, Sound::None},
      {"Esc shows as a bright [", "", 10, ch('\x1b'), "\x1b", false, LineShow::Character, '[', true, Sound::None},
      {"a line feed is a control key too", "", 10, ch('\n'), "\n", false, LineShow::Character, 'J', true, Sound::None},
      {"the NUL key is stored as code 0 and shown as a bright @", "1", 10, ext(scan::NulKey), std::string("1\0", 2), false, LineShow::Character, '@', true, Sound::None},
      {"the NUL key beyond the limit beeps", "12", 2, ext(scan::NulKey), "12", false, LineShow::Nothing, 0, false, Sound::Beep},
      {"a cursor key beeps", "1", 10, ext(scan::Left), "1", false, LineShow::Nothing, 0, false, Sound::Beep},
      {"Home beeps", "1", 10, ext(scan::Home), "1", false, LineShow::Nothing, 0, false, Sound::Beep},
      {"an untrapped function key beeps", "1", 10, ext(scan::F4), "1", false, LineShow::Nothing, 0, false, Sound::Beep},
      {"the longest line holds 255 characters", std::string(254, '9'), 255, ch('9'), std::string(255, '9'), false, LineShow::Character, '9', false, Sound::None},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.rule; },
      [&](const Case& c) {
        // The buffer goes in unchanged and the new one comes back in the step, also when the key
        // is refused and both are equal.
        const LineStep step = editLineKey(c.before, c.maxLength, c.key);
        EXPECT_EQ(step.buffer, c.after);
        EXPECT_EQ(step.ended, c.ended);
        EXPECT_EQ(static_cast<int>(step.show), static_cast<int>(c.show));
        // The character and its brightness mean something only when a character is shown, so for
        // the other outcomes they are left unchecked.
        if (c.show == LineShow::Character) {
          EXPECT_EQ(static_cast<char>(step.shown), c.shown);
          EXPECT_EQ(step.bright, c.bright);
        }
        EXPECT_STREQ(soundName(step.sound), soundName(c.sound));
      });
}

TEST(ReplyEditorTest, TheSharedRulesOfBothEditors) {
  // Both editors type at the cursor and erase left of it; readLine's cursor moves, the line
  // editor's stays at the end.
  struct Case {
    const char* before;
    char key;  // '\b' erases
    bool insert;
    // The limit is tested before the insert flag matters: with limit 2, typing c into "a|b" is
    // refused although overwriting would keep the length at 2. With limit 3 the same key gives
    // "ac|".
    std::size_t limit;
    const char* after;
    // False means that nothing changed, either because the text was full or because there was
    // nothing left of the cursor to erase.
    bool taken;
  };
  // clang-format off
  const Case cases[] = {
      {"ab|", 'c', false, 3, "abc|", true},
      {"ab|", 'c', false, 2, "ab|", false},
      {"a|b", 'c', false, 2, "a|b", false},
      {"a|b", 'c', false, 3, "ac|", true},
      {"a|b", 'c', true, 3, "ac|b", true},
      {"|ab", 'c', true, 3, "c|ab", true},
      {"ab|", '\b', false, 3, "a|", true},
      {"a|b", '\b', false, 3, "|b", true},
      {"|ab", '\b', false, 3, "|ab", false},
  };
  // clang-format on
  forEachCase(
      cases,
      [](const Case& c) {
        // Backspace is written out by name, since the raw character would move the output back
        // over the message.
        return ::testing::Message()
               << c.before << " key " << (c.key == '\b' ? "Backspace" : std::string(1, c.key));
      },
      [&](const Case& c) {
        // Both functions edit this object directly, so each case needs its own, and a refused key
        // must leave text and cursor as they were.
        TypedText t = typed(c.before);
        const bool taken =
            c.key == '\b' ? eraseLeft(t) : typeCharacter(t, c.key, c.insert, c.limit);
        EXPECT_EQ(marked(t), c.after);
        EXPECT_EQ(taken, c.taken);
      });
}

}  // namespace
}  // namespace hestiva::console::testing
