/*
 * Asks for 29 start-up values in a framed text screen, then writes them to a file as records and
 * echoes each one. setupProgram() wraps runSetup() and turns a run-time error into a stop text and
 * an exit status. runSetup() draws the screen, gathers the answers in a local array indexed by
 * record number, and opens the file after the last answer. The table from setupRecords() ties the
 * steps together: it gives the value questions their wording and defaults, and the written records
 * their descriptions.
 */
#include "setup/setup.h"

#include <string>
#include <variant>
#include <vector>

#include "console/basic_error.h"
#include "console/text_file.h"
#include "shell/shell.h"

namespace hestiva::setup {

namespace {

constexpr int kFrameColumn = 8;
// Rows as they are drawn. The line end after row 24 scrolls the screen up one, so the finished
// frame has its top at row 4, its divider at 15 and its bottom at 23; panel text at rows 17 to 21
// then sits under the divider.
constexpr int kFrameTop = 5;
constexpr int kFrameDivider = 16;
constexpr int kFrameBottom = 24;
constexpr int kFrameInside = 69;
constexpr int kTextColumn = 12;
constexpr int kValueRow = 6;
constexpr int kQuestionRow = 8;
// Covers columns 12 to 71, short of the frame's right edge at column 78 (8 + 69 + 1), so blanking
// a row leaves the border whole.
constexpr std::size_t kBlankWidth = 60;

// Box-drawing characters of the IBM PC character set.
constexpr char kDoubleTopLeft = static_cast<char>(201);
constexpr char kDoubleHorizontal = static_cast<char>(205);
constexpr char kDoubleTopRight = static_cast<char>(187);
constexpr char kDoubleVertical = static_cast<char>(186);
constexpr char kDividerLeft = static_cast<char>(199);
constexpr char kSingleHorizontal = static_cast<char>(196);
constexpr char kDividerRight = static_cast<char>(182);
constexpr char kDoubleBottomLeft = static_cast<char>(200);
constexpr char kDoubleBottomRight = static_cast<char>(188);

std::string frameRow(char left, char fill, char right) {
  std::string row(1, left);
  row.append(kFrameInside, fill);
  row += right;
  return row;
}

struct PanelText {
  int row;
  std::string_view text;
};

// clang-format off
constexpr std::array<PanelText, 5> kLowerPanel{{
    {17, "This program generates the INITVAL.DFV file needed by the "},
    {18, "Hestiva program by Corvath."},
    {19, "  "},
    {20, "To accept the current default value, simple press the ENTER key"},
    {21, "when prompted for the new value."},
}};
// clang-format on

// Asks the adapter question until the reply begins with a capital M or C.
Single askAdapter(console::Console& console) {
  // An empty reply is caught before front(), which needs at least one character. Case matters: "m"
  // asks again, while "Mono" gives 1.
  for (;;) {
    console.setCursor(kQuestionRow, kTextColumn);
    const std::string answer =
        shell::readTextReply(console, "Monochrome or Color Adapter Board (M or C)");
    if (answer.empty()) continue;
    if (answer.front() == 'M') return Single(1);
    if (answer.front() == 'C') return Single(0);
  }
}

// Clears what the previous question left on the row, then returns the cursor to the text column,
// since the blanks and the line end have moved it.
void blankRow(console::Console& console, int row) {
  console.setCursor(row, kTextColumn);
  console.writeText(std::string(kBlankWidth, ' '));
  console.newLine();
  console.setCursor(row, kTextColumn);
}

Single askValue(console::Console& console, const SetupRecord& record) {
  blankRow(console, kValueRow);
  console.writeText("The current value for ");
  console.writeText(record.description);
  console.writeText(" is ");
  console.writeNumber(record.defaultValue);
  console.newLine();

  blankRow(console, kQuestionRow);
  console.writeText("Enter your new value for ");
  console.writeText(record.description);
  // The prompt is empty because the question is already on the row.
  const Single newValue = shell::readNumberReply(console, "");
  // 0, which an empty reply also gives, keeps the default.
  return newValue == Single(0) ? record.defaultValue : newValue;
}

}  // namespace

// The index is the record number, and readInitialValues() takes values by position without looking
// at the text: swapping entries 2 and 3 would load cooling degree-days as heating ones. The table
// is static, so the returned reference stays valid after the call.
const std::array<SetupRecord, shell::kInitialRecords + 1>& setupRecords() {
  // clang-format off
  static const std::array<SetupRecord, shell::kInitialRecords + 1> kRecords{{
      {0, ""},
      {0, "0=GRAPHICS or 1=MONOCHROME"},
      {2233, "HEATING DEGREE-DAYS"},
      {1657, "COOLING DEGREE-DAYS"},
      {25, "Jan. sunny days"},
      {25, "Feb. sunny days"},
      {25, "Mar. sunny days"},
      {25, "Apr. sunny days"},
      {25, "May  sunny days"},
      {25, "Jun. sunny days"},
      {25, "Jul. sunny days"},
      {25, "Aug. sunny days"},
      {25, "Sep. sunny days"},
      {25, "Oct. sunny days"},
      {25, "Nov. sunny days"},
      {25, "Dec. sunny days"},
      {39, "Latitude of your location"},
      {104.5f, "Longitude of your location"},
      {15, "Gal./bath or shower"},
      {25, "Gal./laundry(hot)"},
      {15, "Gal./laundry(warm)"},
      {15, "Gal./dishwasher"},
      {4, "Gal./washing dishes"},
      {2, "Gal./h & f washing"},
      {3, "Gal./food prep."},
      {6, "Annual inflation rate"},
      {9, "Average investment return"},
      {11, "Annual fuel escalation rate"},
      {7.5f, "Cost of heating"},
      {6, "Cost of cooling"},
  }};
  // clang-format on
  return kRecords;
}

void drawSetupBox(console::Console& console) {
  for (int row = kFrameTop; row <= kFrameBottom; ++row) {
    console.setCursor(row, kFrameColumn);
    if (row == kFrameTop) {
      console.writeText(frameRow(kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight));
    } else if (row == kFrameDivider) {
      console.writeText(frameRow(kDividerLeft, kSingleHorizontal, kDividerRight));
    } else if (row == kFrameBottom) {
      console.writeText(frameRow(kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight));
    } else {
      console.writeText(frameRow(kDoubleVertical, ' ', kDoubleVertical));
    }
    console.newLine();
  }
}

void runSetup(console::Console& console, console::FileSystem& files) {
  const auto& records = setupRecords();
  std::array<Single, shell::kInitialRecords + 1> setupValue{};

  console.clearScreen();
  drawSetupBox(console);
  for (const PanelText& line : kLowerPanel) {
    console.setCursor(line.row, kTextColumn);
    console.writeText(line.text);
  }

  const Single adapterCode = askAdapter(console);
  for (std::size_t record = 2; record <= shell::kInitialRecords; ++record) {
    setupValue[record] = askValue(console, records[record]);
  }

  console.clearScreen();
  // Must come before the loop below, or record 1 would be written as the array's initial 0, which
  // means colour, even after the answer M.
  setupValue[1] = adapterCode;

  // Nothing is created before the last answer; the file goes under a temporary name and is put
  // in place by close(), so an old INITVAL.DFV survives any failure on the way.
  console::OutputFile file(files, shell::kInitialValuesFile);
  for (std::size_t record = 1; record <= shell::kInitialRecords; ++record) {
    shell::writeInitialRecord(file, setupValue[record], records[record].description);
    console.writeNumber(setupValue[record]);
    console.nextZone();
    console.writeText(records[record].description);
    console.newLine();
  }
  // The echo is no proof of a finished file: an error here still ends in kWriteFailed with all 29
  // records already shown.
  file.close();
}

int setupProgram(console::Console& console, console::FileSystem& files) {
  try {
    runSetup(console, files);
    console.present();
    return kWritten;
  } catch (const console::BasicError& error) {
    console::writeStopText(console, error.number);
    return kWriteFailed;
  }
}

}  // namespace hestiva::setup
