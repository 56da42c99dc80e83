/*
 * Checks how formatTemplate lays items into the fields of a template and which error numbers it
 * raises. Each test passes a template and a braced list of items to one of two small helpers, one
 * returning the finished text and the other the error number. A table covers the numeric fields
 * value by value, and the tests after it cover text fields, literal characters, whole output
 * lines, the reuse of a template and the refused inputs. The tests share only constant data, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "console/number_forms.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console {
namespace {

using hestiva::testing::forEachCase;

// Copies the braced items into a vector that lives until the formatted text has been returned.
std::string format(std::string_view tmpl, std::initializer_list<Item> items) {
  const std::vector<Item> list(items);
  return formatTemplate(tmpl, list);
}

// Returns 0 when nothing is thrown. This overload hides the shared helper of the same name, so the
// call inside names its namespace to reach the one that takes a callable.
int errorOf(std::string_view tmpl, std::initializer_list<Item> items) {
  return console::errorOf([&] { (void)format(tmpl, items); });
}

// One numeric field and its exact output, blanks included. Below, p counts the positions before
// the point and d the digits after it. The sign of a negative value uses one of the p positions:
// -99999 just fits p 6, while -999999 needs seven and is written in full behind a "%". In "##.##"
// the seven digits of 1234567 exceed p 2 by five, which switches to the exponent form.
struct NumberCase {
  const char* tmpl;
  float value;
  const char* text;
};

// clang-format off
const NumberCase kNumberCases[] = {
    // "######.##": p 6, d 2.
    {"######.##", 3.14159f, "     3.14"},
    {"######.##", -0.5f, "    -0.50"},
    {"######.##", 12345678.0f, "%12345678.00"},
    {"######.##", 0.0f, "     0.00"},
    {"######.##", -0.001f, "    -0.00"},
    {"######.##", 1e12f, "% 10000.00E+08"},
    {"######.##", 999999.99f, "%1000000.00"},
    {"######.##", 9999.999f, " 10000.00"},
    {"######.##", 999999.0f, "999999.00"},
    {"######.##", -99999.0f, "-99999.00"},
    {"######.##", -999999.0f, "%-999999.00"},
    {"######.##", 5.0f, "     5.00"},
    // 0.005 is held as 0.0049999999: its 8-digit form 0.0049999999 rounds down.
    {"######.##", 0.005f, "     0.00"},
    {"######.##", 0.015f, "     0.02"},
    {"######.##", 0.004f, "     0.00"},
    // A positive value takes no sign position.
    {"##.##", 0.5f, " 0.50"},
    {"##.##", 99.99f, "99.99"},
    {"##.##", 100.0f, "%100.00"},
    {"##.##", 12.5f, "12.50"},
    {"#.##", -0.5f, "-.50"},
    {"#.##", 0.125f, "0.13"},
    // Rounding starts from the 8-digit form: 2.675 is held as 2.67499995.
    {"#.##", 2.675f, "2.68"},
    // 1234567.25 is exact; its 8-digit form rounds the tie up.
    {"#######.##", 1234567.25f, "1234567.30"},
    // Positions beyond the eighth significant digit are written as 0.
    {"##########", 123456792.0f, " 123456790"},
    {"#.########", 0.123456789f, "0.12345679"},
    {"#.##########", 1.0f / 3.0f, "0.3333333400"},
    // "$$####,.##": p 7 with the dollar sign and thousands separators, d 2.
    {"$$####,.##", 123.456f, "   $123.46"},
    {"$$####,.##", 1234.5f, " $1,234.50"},
    {"$$####,.##", -5.0f, "    -$5.00"},
    {"$$####,.##", 182.7f, "   $182.70"},
    {"$$####,.##", 0.25f, "     $0.25"},
    {"$$####,.##", 12345.0f, "$12,345.00"},
    {"$$####,.##", 123456.0f, "%$123,456.00"},
    {"$$##", 5.0f, "  $5"},
    // "#########,.": p 10 with separators, d 0, the point written.
    {"#########,.", 21000000.0f, "21,000,000."},
    {"#########,.", 123456792.0f, "%123,456,790."},
    {"#########,.", 35758000.0f, "35,758,000."},
    {"#########,.", 999.0f, "       999."},
    {"#########,.", 1000.0f, "     1,000."},
    {"#########,.", 0.4f, "         0."},
    {"#########,.", -1234.0f, "    -1,234."},
    // No point: d 0 and no point written.
    {"##", 7.0f, " 7"},
    {"##", -1.0f, "-1"},
    {"##", 0.3f, " 0"},
    {"##", 0.5f, " 1"},
    {"##", 123.0f, "%123"},
    {"##", -12.0f, "%-12"},
    {"#", 0.0f, "0"},
    // Exceeding by five or more: exponent form within the field.
    {"##.##", 1234567.0f, "% 1.23E+06"},
    {"##.##", -1234567.0f, "%-1.23E+06"},
    {"######.##", -1e12f, "% -1000.00E+09"},
    {"####", 123456789.0f, "% 123E+06"},
    {"#", 1e6f, "%1E+06"},
};
// clang-format on

TEST(PrintTemplateTest, NumericFields) {
  // Many cases share a template, so a case is named by template and value together.
  forEachCase(
      kNumberCases, [](const NumberCase& c) { return std::tuple(c.tmpl, c.value); },
      [&](const NumberCase& c) {
        // The message adds the bits of the value, because two different singles can print as the
        // same decimal number.
        EXPECT_EQ(format(c.tmpl, {Single(c.value)}), c.text)
            << "template \"" << c.tmpl << "\" value " << c.value << " (bits " << std::hex
            << std::bit_cast<std::uint32_t>(c.value) << ")";
      });
}

TEST(PrintTemplateTest, TextFields) {
  // The C++ literal stands for two backslashes, a text field two characters wide. The backslashes
  // count towards the width along with the blanks between them. Short text is padded on the right,
  // and long text is cut.
  EXPECT_EQ(format("\\\\", {std::string("abc")}), "ab");
  EXPECT_EQ(format("\\\\", {std::string("a")}), "a ");
  EXPECT_EQ(format("\\\\", {std::string("")}), "  ");
  EXPECT_EQ(format("[\\  \\]", {std::string("Jan")}), "[Jan ]");
  // Two backslashes and two blanks make a width of four, so "January" loses its last three
  // letters.
  EXPECT_EQ(format("\\  \\", {std::string("January")}), "Janu");
}

TEST(PrintTemplateTest, LiteralCharacters) {
  // Characters that start no field are written unchanged, also a lone "$", "." or backslash.
  EXPECT_EQ(format("R=###.##", {Single(12.5f)}), "R= 12.50");
  EXPECT_EQ(format("$ ## .", {Single(3.0f)}), "$  3 .");
  // The x between the backslashes is not a blank, so no text field starts here. All three
  // characters are copied, and the number goes to the "##".
  EXPECT_EQ(format("\\x\\ ##", {Single(3.0f)}), "\\x\\  3");
  // A point in front of the first "#" is copied as a literal. The field is just "##", so 3 is
  // written without decimals.
  EXPECT_EQ(format(".## ", {Single(3.0f)}), ". 3 ");
  EXPECT_EQ(format("(#)=!&", {Single(3.0f)}), "(3)=!&");
  // A "," after the point ends the field.
  EXPECT_EQ(format("#.#,", {Single(3.0f)}), "3.0,");
}

TEST(PrintTemplateTest, ProgramTemplates) {
  // clang-format off
  const std::string prompt = "\\                                \\ [ ######.## ] ";
  const std::string surfaceRow = "\\                     \\  #######.##   ###.##     #####.##     ##.##";
  const std::string airRow = "\\                     \\    ##.##    #######.#    #####.##     ##.##";
  const std::string investmentRow = "##           ########.##         ########.##             ########.##";
  // Eight fields in all: three short ones for the number in brackets, the label, and two pairs of
  // caption and value. The calls below fill four, six or all eight of them.
  const std::string elementList = "\\\\##\\\\ \\                     \\  \\      \\#######.##    \\      \\#######.##";
  const std::string energyLine = "\\                                     \\ #########,.";
  const std::string costLine = "\\                                     \\ $$####,.##";
  const std::string materialLine = "\\                              \\ ##.### ";

  EXPECT_EQ(format(prompt, {std::string("Number of showers per week"), Single(14)}),
            "Number of showers per week         [     14.00 ] ");
  // The first field is 34 characters wide, so the five dots at the end of the label are cut to
  // three.
  EXPECT_EQ(format(prompt, {std::string("Latitude of the site (degrees) ....."), Single(39.5f)}),
            "Latitude of the site (degrees) ... [     39.50 ] ");
  EXPECT_EQ(format(prompt, {std::string("Cost"), Single(-1)}),
            "Cost                               [     -1.00 ] ");
  // The value needs seven positions and the field has six. The text is 11 characters instead of 9,
  // and the closing bracket moves two places to the right.
  EXPECT_EQ(format(prompt, {std::string("Big"), Single(1234567.0f)}),
            "Big                                [ %1234567.00 ] ");
  EXPECT_EQ(format(surfaceRow, {std::string("North wall"), Single(320), Single(11.5f), Single(27.826088f), Single(12.5f)}),
            "North wall                   320.00    11.50        27.83     12.50");
  // 100 does not fit the two positions of the last column, so the row ends in a "%" and grows by
  // two characters.
  EXPECT_EQ(format(surfaceRow, {std::string("Ceiling"), Single(1500), Single(30), Single(50), Single(100)}),
            "Ceiling                     1500.00    30.00        50.00     %100.00");
  EXPECT_EQ(format(airRow, {std::string("Air infiltration"), Single(0.5f), Single(6000), Single(54), Single(9.75f)}),
            "Air infiltration            0.50       6000.0       54.00      9.75");
  EXPECT_EQ(format(investmentRow, {Single(1), Single(250.5f), Single(238.57143f), Single(-761.43f)}),
            " 1                250.50              238.57                 -761.43");
  // Four items end the output at the fifth field. The two blanks between the fourth and fifth
  // field are still written, and they follow the padded label.
  EXPECT_EQ(format(elementList, {std::string(" ("), Single(-1), std::string(") "), std::string("Define new surface")}),
            " (-1)  Define new surface       ");
  // The label has 24 characters and its field 23, so the final "s" is lost.
  EXPECT_EQ(format(elementList, {std::string(" ("), Single(0), std::string(") "), std::string("Done, re-do calculations")}),
            " ( 0)  Done, re-do calculation  ");
  EXPECT_EQ(format(elementList, {std::string(" ("), Single(3), std::string(") "), std::string("South windows"),
                                 std::string("  AREA="), Single(45.5f), std::string("R-value="), Single(1.9f)}),
            " ( 3)  South windows              AREA=      45.50    R-value=      1.90");
  // With six items the output stops in front of the seventh field, after the four blanks that
  // precede it.
  EXPECT_EQ(format(elementList, {std::string(" ("), Single(2), std::string(") "), std::string("Degree-days"),
                                 std::string("   NOW="), Single(5000)}),
            " ( 2)  Degree-days                 NOW=    5000.00    ");
  EXPECT_EQ(format(energyLine, {std::string("Estimated annual energy used is        "), Single(35758000.0f)}),
            "Estimated annual energy used is         35,758,000.");
  // The dollar sign stands directly before the first digit, and the blanks that fill the field
  // come before it.
  EXPECT_EQ(format(costLine, {std::string("Estimated annual cost to heat water is "), Single(182.7f)}),
            "Estimated annual cost to heat water is     $182.70");
  EXPECT_EQ(format(materialLine, {std::string("Common brick, 4 in."), Single(0.8f)}),
            "Common brick, 4 in.               0.800 ");
  // clang-format on
  EXPECT_EQ(format(prompt, {std::string(""), Single(0)}).size(), 49u);
}

TEST(PrintTemplateTest, TemplateIsReusedWhileItemsRemain) {
  // The third item starts the template again from its first character. That second pass writes "A
  // 3B" and stops at the field that has no item.
  EXPECT_EQ(format("A##B##C", {Single(1), Single(2), Single(3)}), "A 1B 2CA 3B");
  // The last item falls in the last field. The closing "C" is still written, but no new pass
  // begins.
  EXPECT_EQ(format("A##B##C", {Single(1), Single(2)}), "A 1B 2C");
  EXPECT_EQ(format("A##B##C", {Single(1)}), "A 1B");
  EXPECT_EQ(format("[##]", {Single(1), Single(2)}), "[ 1][ 2]");
  // Without items the literal text up to the first field is still written.
  EXPECT_EQ(format("A##B", {}), "A");
  EXPECT_EQ(format("\\ \\=##", {std::string("x"), Single(1), std::string("yz"), Single(22)}),
            "x  = 1yz =22");
}

TEST(PrintTemplateTest, Errors) {
  // A template without a field could never use up the item however often it was repeated, so it is
  // refused.
  EXPECT_EQ(errorOf("no field here", {Single(1)}), 5);
  EXPECT_EQ(errorOf("", {Single(1)}), 5);
  // The dollar sign, the point and the single backslash are all literals here, so this template
  // has no field either.
  EXPECT_EQ(errorOf("$ . \\x", {std::string("a")}), 5);
  // A numeric field of up to 24 positions is fine, one more is error 5.
  EXPECT_EQ(errorOf("####################.####", {Single(1)}), 0);
  // 20 positions before the point and 5 after it make 25. The point itself is not counted.
  EXPECT_EQ(errorOf("####################.#####", {Single(1)}), 5);
  EXPECT_EQ(errorOf("#########################", {Single(1)}), 5);
  EXPECT_EQ(errorOf("##", {std::string("text")}), 13);
  EXPECT_EQ(errorOf("\\ \\", {Single(1)}), 13);
  // The first item fits its field, and the second is text for a numeric one. Each item is checked
  // against the field it meets.
  EXPECT_EQ(errorOf("\\ \\ ##", {std::string("a"), std::string("b")}), 13);
  // A value from 2^127 up is beyond the number's range and has no text.
  EXPECT_EQ(errorOf("##.##", {Single(0x1p127f)}), 6);
  // The Single is built before errorOf starts, so the 6 must come from the formatting itself. The
  // limit applies to both signs.
  EXPECT_EQ(errorOf("##.##", {Single(-0x1p127f)}), 6);
  // The largest single below 2^127 still has a text. It is far too wide for the field, but that
  // alone is no error.
  EXPECT_EQ(errorOf("##.##", {Single(0x1.fffffep126f)}), 0);
}

}  // namespace
}  // namespace hestiva::console
