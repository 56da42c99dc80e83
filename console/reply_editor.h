#pragma once
// The editing rules of the two ways a reply is typed, as pure functions of (what has been typed,
// the key pressed) to (what is typed now, what the screen must show, the sound):
//  - editReply: the reply of readLine (up to 255 characters, a cursor that moves within it,
//    overwrite and insert mode, the refusal chirp);
//  - editLineKey: the line editor behind every numeric question (a length limit, a cursor
//    always at the end, control characters shown bright, the beep).
// Both write a printable key at the cursor, take Backspace as removing the character left of
// the cursor and refuse a new character when the limit is reached; that part is shared.
// Neither touches the screen: the caller lays out what they say to show.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/host.h"

namespace hestiva::console {

enum class Sound : std::uint8_t {
  None,
  Beep,   // the 800 Hz beep of the line editor
  Chirp,  // the two tones (1000 Hz, then 500 Hz) that refuse a key in a reply
};

// What has been typed, and the cursor's position in it (0 before the first character, the
// text's length after the last).
struct TypedText {
  std::string text;
  std::size_t cursor = 0;
  friend bool operator==(const TypedText&, const TypedText&) = default;
};

// Puts c at the cursor, over the character there or, when inserting (or at the end), before it;
// the cursor moves past it. False, and nothing changes, when the text already holds `limit`
// characters.
bool typeCharacter(TypedText& typed, char c, bool insert, std::size_t limit);
// Removes the character left of the cursor, which moves onto its place. False at the start.
bool eraseLeft(TypedText& typed);

// --- readLine's reply ---

inline constexpr std::size_t kReplyLimit = 255;

struct ReplyState {
  TypedText typed;
  bool insertMode = false;
  friend bool operator==(const ReplyState&, const ReplyState&) = default;
};

struct ReplyStep {
  ReplyState state;
  // Enter: the reply is complete, and the cursor stands after its last character.
  bool accepted = false;
  // The positions from redrawFrom up to redrawTo (excluded) are shown anew: a position within
  // the reply shows its character, one at or past its end a blank (where a longer reply stood).
  std::size_t redrawFrom = 0;
  std::size_t redrawTo = 0;
  Sound sound = Sound::None;
};

// One key of a reply. column is the screen column (1-based) the cursor stands on: Tab inserts
// spaces up to the next column that is a multiple of 8.
ReplyStep editReply(const ReplyState& state, KeyPress key, int column);

// The same step on a state the caller keeps, edited in place rather than copied into the step
// (readLine's loop, at every key of a reply of up to 255 characters): the state as the step
// leaves it, and the rest of the step.
struct ReplyEffect {
  bool accepted = false;
  std::size_t redrawFrom = 0;
  std::size_t redrawTo = 0;
  Sound sound = Sound::None;
};
ReplyEffect editReplyInPlace(ReplyState& state, KeyPress key, int column);

// --- editLine ---

// What the line editor shows for a key.
enum class LineShow : std::uint8_t {
  Nothing,
  EraseLast,  // one column left, a space, one column left again
  Character,  // `shown` at the cursor; bright (foreground 15, then 7 again) for a control key
};

struct LineStep {
  std::string buffer;
  bool ended = false;  // Enter: the reply is complete (the Enter is not stored)
  LineShow show = LineShow::Nothing;
  std::uint8_t shown = 0;
  bool bright = false;
  Sound sound = Sound::None;
};

// One key of the line editor, with at most maxLength characters in the buffer. A printable key
// is shown and stored as itself, except "\", stored as a carriage return; a control key (codes
// 0-31 but Enter and Backspace, and the NUL key, Ctrl and 2) is shown as the letter 64 codes
// above it and stored as itself. Any other extended key, a Backspace with nothing typed and a
// key beyond the limit beep.
LineStep editLineKey(const std::string& buffer, std::size_t maxLength, KeyPress key);

}  // namespace hestiva::console
