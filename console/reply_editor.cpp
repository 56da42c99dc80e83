// The editing rules of readLine's reply and of the line editor, without a screen.
#include "console/reply_editor.h"

#include <algorithm>
#include <string>
#include <utility>

namespace hestiva::console {

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 127;

// The rules below edit the state in place and say what else the key does.

// A change to the reply's text from position `from` on: the cells from there to the end of the
// longer of the old and the new reply are shown anew.
void changed(const ReplyState& state, ReplyEffect& effect, std::size_t from,
             std::size_t oldLength) {
  effect.redrawFrom = from;
  effect.redrawTo = std::max(state.typed.text.size(), oldLength);
}

void refused(ReplyEffect& effect) {
  effect.sound = Sound::Chirp;
}

// Removes count characters from position `from`, the cursor left where it is.
void erased(ReplyState& state, ReplyEffect& effect, std::size_t from, std::size_t count) {
  const std::size_t oldLength = state.typed.text.size();
  state.typed.text.erase(from, count);
  changed(state, effect, from, oldLength);
}

void replyCharacter(ReplyState& state, ReplyEffect& effect, std::uint8_t c, int column) {
  TypedText& typed = state.typed;
  const std::size_t oldLength = typed.text.size();
  const std::size_t at = typed.cursor;
  switch (c) {
    case kEnter:
      typed.cursor = typed.text.size();
      effect.accepted = true;
      return;
    case kBackspace:
      if (eraseLeft(typed)) changed(state, effect, at - 1, oldLength);
      return;
    case kEscape:
      state.insertMode = false;
      typed.cursor = 0;
      erased(state, effect, 0, oldLength);
      return;
    case kTab: {
      // Spaces up to the next screen column that is a multiple of 8 (from column 8 itself the
      // next one is 16), as many as the limit leaves room for; they are always inserted.
      const std::size_t room = kReplyLimit - oldLength;
      if (room == 0) return refused(effect);
      const auto spaces = std::min(static_cast<std::size_t>(8 - column % 8), room);
      typed.text.insert(at, spaces, ' ');
      typed.cursor += spaces;
      changed(state, effect, at, oldLength);
      return;
    }
    default:
      break;
  }
  if (c < 32 || c == kDelete) return refused(effect);
  if (!typeCharacter(typed, static_cast<char>(c), state.insertMode, kReplyLimit)) {
    return refused(effect);
  }
  changed(state, effect, at, oldLength);
}

void replyExtendedKey(ReplyState& state, ReplyEffect& effect, std::uint8_t scanCode) {
  TypedText& typed = state.typed;
  switch (scanCode) {
    case scan::Left:
      state.insertMode = false;
      if (typed.cursor > 0) --typed.cursor;
      return;
    case scan::Right:
      state.insertMode = false;
      if (typed.cursor < typed.text.size()) ++typed.cursor;
      return;
    case scan::End:
      state.insertMode = false;
      typed.cursor = typed.text.size();
      return;
    case scan::CtrlEnd:
      state.insertMode = false;
      erased(state, effect, typed.cursor, typed.text.size() - typed.cursor);
      return;
    case scan::Ins:
      state.insertMode = !state.insertMode;
      return;
    case scan::Del:
      if (typed.cursor < typed.text.size()) erased(state, effect, typed.cursor, 1);
      return;
    default:
      return refused(effect);
  }
}

LineStep lineBeep(const std::string& buffer) {
  LineStep step{buffer};
  step.sound = Sound::Beep;
  return step;
}

}  // namespace

bool typeCharacter(TypedText& typed, char c, bool insert, std::size_t limit) {
  if (typed.text.size() >= limit) return false;
  if (!insert && typed.cursor < typed.text.size()) {
    typed.text[typed.cursor] = c;
  } else {
    typed.text.insert(typed.cursor, 1, c);
  }
  ++typed.cursor;
  return true;
}

bool eraseLeft(TypedText& typed) {
  if (typed.cursor == 0) return false;
  --typed.cursor;
  typed.text.erase(typed.cursor, 1);
  return true;
}

ReplyStep editReply(const ReplyState& state, KeyPress key, int column) {
  ReplyStep step{state};
  const ReplyEffect effect = editReplyInPlace(step.state, key, column);
  step.accepted = effect.accepted;
  step.redrawFrom = effect.redrawFrom;
  step.redrawTo = effect.redrawTo;
  step.sound = effect.sound;
  return step;
}

ReplyEffect editReplyInPlace(ReplyState& state, KeyPress key, int column) {
  ReplyEffect effect;
  if (key.kind == KeyPress::Kind::Extended) {
    replyExtendedKey(state, effect, key.code);
  } else {
    replyCharacter(state, effect, key.code, column);
  }
  return effect;
}

LineStep editLineKey(const std::string& buffer, std::size_t maxLength, KeyPress key) {
  const bool extended = key.kind == KeyPress::Kind::Extended;
  if (!extended && key.code == kEnter) return LineStep{buffer, true};
  TypedText typed{buffer, buffer.size()};
  if (!extended && key.code == kBackspace) {
    if (!eraseLeft(typed)) return lineBeep(buffer);
    LineStep step{std::move(typed.text)};
    step.show = LineShow::EraseLast;
    return step;
  }
  // Of the extended keys only the NUL key (Ctrl and 2) is a character: code 0.
  if (extended && key.code != scan::NulKey) return lineBeep(buffer);
  const std::uint8_t code = extended ? 0 : key.code;
  // "\" ends the number when the text is read, so it is held as a carriage return.
  const char stored = code == '\\' ? '\r' : static_cast<char>(code);
  if (!typeCharacter(typed, stored, false, maxLength)) return lineBeep(buffer);
  LineStep step{std::move(typed.text)};
  step.show = LineShow::Character;
  // A control character is shown in one column, bright, as the letter 64 codes above it.
  step.bright = code <= 31;
  step.shown = step.bright ? static_cast<std::uint8_t>(code + 64) : code;
  return step;
}

}  // namespace hestiva::console
