// The element editor: the E/N/C menu, the element list and the order of its choice tests, the
// entry, surface, basement and load-factor editing screens.
#include "building/editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "building/load.h"
#include "console/number_forms.h"
#include "tests/building/building_keys.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"
#include "tests/support/table_cases.h"

namespace hestiva::building::test {
namespace {

using console::Single;
using hestiva::testing::forEachCase;
using testing::padded;
using testing::row;

// A row of the element list as it stands on the screen: " (", the number in two places, ") ",
// a blank, the name in 23 columns, two blanks, "  AREA= ", the area in ten columns, four
// blanks, "R-value=", the R-value in ten columns.
std::string listRow(int n, const std::string& name, const char* area, const char* rValue) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, " (%2d)  %-23s    AREA= %10s    R-value=%10s", n,
                name.c_str(), area, rValue);
  return buffer;
}

// A row of the other elements: the label in 23 columns, two blanks, "   NOW= ", the value in
// ten columns.
std::string loadRow(int n, const std::string& label, const char* value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, " (%2d)  %-23s     NOW= %10s", n, label.c_str(), value);
  return buffer;
}

class EditorTest : public testing::SessionTest {
 protected:
  // A new run with wall, window and door, answered "n" at the chart question: entries 4 and 5
  // are the basement entries.
  void newRunWithThreeSurfaces() {
    ASSERT_TRUE(
        run(newRunDialogue, std::string(kPlainStart) + std::string(kThreeSurfaces) + "n{Enter}"));
  }
  // The building a file leaves with basementSlot 0: the basement entries come first.
  void loadedBuilding() {
    st.runTitle = "Loaded";
    st.surfaceCount = 3;
    st.basementSlot = 0;
    st.surfaceName[1] = "Basement floor";
    st.surfaceName[2] = "Below-grade walls";
    st.surfaceName[3] = "Wall";
    st.surfaceArea[3] = 100;
    st.surfaceRValue[3] = 10;
  }
};

TEST_F(EditorTest, ListingAfterANewRun) {
  newRunWithThreeSurfaces();
  EXPECT_FALSE(run(elementEditor, "e"));
  EXPECT_EQ(row(1), padded("Enter your choice ? "));
  EXPECT_EQ(row(2), padded(""));
  // The second text is cut to the 23 columns of its field.
  EXPECT_EQ(row(3), padded(" (-1)  Define new surface"));
  EXPECT_EQ(row(4), padded(" ( 0)  Done, re-do calculation"));
  EXPECT_EQ(row(5), padded(""));
  EXPECT_EQ(row(6), padded(listRow(1, "Wall", "100.00", "10.00")));
  EXPECT_EQ(row(7), padded(listRow(2, "Window", "20.00", "2.00")));
  EXPECT_EQ(row(8), padded(listRow(3, "Door", "20.00", "0.00")));
  EXPECT_EQ(row(9), padded(listRow(4, "Basement floor", "0.00", "0.00")));
  EXPECT_EQ(row(10), padded(listRow(5, "Below-grade walls", "0.00", "0.00")));
  EXPECT_EQ(row(11), padded(" ( 6)  Other elements"));
  EXPECT_NE(row(25).find("Mode is "), std::string::npos);
  EXPECT_EQ(st.helpContext, shell::HelpPage::RValuePicker);
}

TEST_F(EditorTest, BasementChoicesRunTheModels) {
  newRunWithThreeSurfaces();
  // Choice 4 asks the floor questions at once (no "Edit Area or R-value").
  EXPECT_FALSE(run(elementEditor, "e4{Enter}"));
  EXPECT_EQ(row(1), padded("Enter width of basement            [      0.00 ] "));
  EXPECT_FALSE(run(elementEditor, "e4{Enter}24{Enter}30{Enter}6{Enter}"));
  EXPECT_EQ(row(9), padded(listRow(4, "Basement floor", "720.00", "37.04")));
  EXPECT_EQ(console::freeForm(st.surfaceRValue[4]), " 37.03704");
  // Choice 5: the wall model, offered the floor's dimensions.
  EXPECT_FALSE(run(elementEditor, "e5{Enter}{Enter}{Enter}8{Enter}4{Enter}11{Enter}"));
  EXPECT_EQ(row(10), padded(listRow(5, "Below-grade walls", "756.00", "14.86")));
}

TEST_F(EditorTest, NewSurfaceGoesAfterTheBasementEntries) {
  newRunWithThreeSurfaces();
  EXPECT_FALSE(run(elementEditor, "e-1{Enter}Attic{Enter}50{Enter}25{Enter}"));
  EXPECT_EQ(st.surfaceCount, Single(6));
  EXPECT_EQ(st.basementSlot, Single(3));
  EXPECT_EQ(st.currentSurface, Single(6));
  EXPECT_EQ(row(11), padded(listRow(6, "Attic", "50.00", "25.00")));
  EXPECT_EQ(row(12), padded(" ( 7)  Other elements"));
  // Any negative number adds one; 4 and 5 still run the basement models.
  EXPECT_FALSE(run(elementEditor, "e-7{Enter*4}5{Enter}"));
  EXPECT_EQ(st.surfaceCount, Single(7));
  EXPECT_EQ(st.surfaceName[7], "");
  EXPECT_EQ(row(1), padded("Enter width of basement            [      0.00 ] "));
  // Enter at the area and R-value questions gave the surface 0 and 0: it counts for nothing.
  EXPECT_EQ(st.surfaceArea[7], Single(0));
  EXPECT_EQ(st.surfaceRValue[7], Single(0));
  EXPECT_FALSE(run(elementEditor, "e0{Enter}"));
  EXPECT_EQ(row(4).substr(0, 6), "Wall  ");
  EXPECT_EQ(row(5).substr(0, 6), "Window");
  EXPECT_EQ(row(6).substr(0, 6), "Attic ");
  EXPECT_EQ(row(7), padded(""));
}

TEST_F(EditorTest, NewSurfaceScreen) {
  newRunWithThreeSurfaces();
  EXPECT_FALSE(run(elementEditor, "e-1{Enter}Attic{Enter}50{Enter}"));
  EXPECT_EQ(row(1), padded("Name of new surface area ? Attic"));
  EXPECT_EQ(row(2), padded("Area of surface          50"));
  EXPECT_EQ(row(3), padded("R-value of new surface   "));
}

TEST_F(EditorTest, TwentySixthSurfaceIsRefused) {
  newRunWithThreeSurfaces();
  st.surfaceCount = 25;
  EXPECT_FALSE(run(elementEditor, "e-1{Enter}"));
  EXPECT_EQ(plainBeeps(), 1u);
  EXPECT_EQ(st.surfaceCount, Single(25));
  // The list of 25 entries has scrolled; the question is written over its row 1.
  EXPECT_EQ(row(1).substr(0, 20), "Enter your choice ? ");
  EXPECT_EQ(row(23), padded(" (26)  Other elements"));
}

TEST_F(EditorTest, EditAreaAndRValue) {
  newRunWithThreeSurfaces();
  EXPECT_FALSE(run(elementEditor, "e1{Enter}x"));
  EXPECT_EQ(plainBeeps(), 1u);
  EXPECT_EQ(row(1), padded("Edit Area or R-value (A or R)"));
  EXPECT_EQ(st.currentSurface, Single(1));
  EXPECT_FALSE(run(elementEditor, "e1{Enter}A"));
  EXPECT_EQ(row(1), padded("New surface area                   [    100.00 ] "));
  EXPECT_EQ(row(2), padded(""));
  EXPECT_FALSE(run(elementEditor, "e1{Enter}a50{Enter}"));
  EXPECT_EQ(st.surfaceArea[1], Single(50));
  // The R-value question shows no current value; Enter keeps it.
  EXPECT_FALSE(run(elementEditor, "e2{Enter}r"));
  EXPECT_EQ(row(1), padded("New R-value "));
  EXPECT_FALSE(run(elementEditor, "e2{Enter}r{Enter}3{Enter}r7{Enter}"));
  EXPECT_EQ(st.surfaceRValue[2], Single(2));
  EXPECT_EQ(st.surfaceRValue[3], Single(7));
  EXPECT_EQ(row(8), padded(listRow(3, "Door", "20.00", "7.00")));
}

TEST_F(EditorTest, MetricAreaShownAndOfferedInSquareMetres) {
  newRunWithThreeSurfaces();
  st.surfaceArea[1] = Single(107.6426f);
  st.unitSystem = 2;
  EXPECT_FALSE(run(elementEditor, "e"));
  EXPECT_EQ(row(6), padded(listRow(1, "Wall", "10.00", "10.00")));
  EXPECT_FALSE(run(elementEditor, "e1{Enter}a"));
  EXPECT_EQ(row(1), padded("New surface area                   [     10.00 ] "));
  EXPECT_FALSE(run(elementEditor, "e1{Enter}a20{Enter}"));
  EXPECT_EQ(console::freeForm(st.surfaceArea[1]), " 215.2852");
}

TEST_F(EditorTest, OtherElements) {
  newRunWithThreeSurfaces();
  EXPECT_FALSE(run(elementEditor, "e99{Enter}"));
  EXPECT_EQ(row(1), padded("Enter element number to edit ? "));
  EXPECT_EQ(row(3), padded(loadRow(1, "Heating degree-days", "2233.00")));
  EXPECT_EQ(row(4), padded(loadRow(2, "Cooling degree-days", "1657.00")));
  EXPECT_EQ(row(5), padded(loadRow(3, "Air changes per hour", "1.00")));
  EXPECT_EQ(row(6), padded(loadRow(4, "Fan capacity (CFM)", "0.00")));
  EXPECT_EQ(row(7), padded(loadRow(5, "Fan run time per day", "0.00")));
  EXPECT_EQ(row(8), padded(loadRow(6, "Building volume ft^3", "12000.00")));
  // 0 goes back to the list unchanged; 7 beeps and asks again.
  EXPECT_FALSE(run(elementEditor, "e99{Enter}0{Enter}"));
  EXPECT_EQ(row(11), padded(" ( 6)  Other elements"));
  EXPECT_FALSE(run(elementEditor, "e6{Enter}7{Enter}"));
  EXPECT_EQ(plainBeeps(), 1u);
  EXPECT_EQ(row(1), padded("Enter element number to edit ? "));
  EXPECT_FALSE(run(elementEditor, "e7{Enter}3{Enter}"));
  EXPECT_EQ(row(1), padded("Enter new value for Air changes per hour "));
  EXPECT_FALSE(run(elementEditor, "e7{Enter}3{Enter}2{Enter}"));
  EXPECT_EQ(st.airChangesPerHour(), Single(2));
  EXPECT_EQ(row(3), padded(" (-1)  Define new surface"));  // back to the element list
}

TEST_F(EditorTest, ChoicesAreTakenToTheNearestWholeNumberFirst) {
  newRunWithThreeSurfaces();
  // 2.5 is entry 3; 0.3 among the other elements is 0; 5.5 there is 6.
  EXPECT_FALSE(run(elementEditor, "e2.5{Enter}"));
  EXPECT_EQ(st.currentSurface, Single(3));
  EXPECT_FALSE(run(elementEditor, "e99{Enter}0.3{Enter}"));
  EXPECT_EQ(row(3), padded(" (-1)  Define new surface"));
  EXPECT_FALSE(run(elementEditor, "e99{Enter}5.5{Enter}24000{Enter}"));
  EXPECT_EQ(st.buildingVolume(), Single(24000));

  struct Case {
    float choice;
    float basementSlot;
    ListAction action;
  };
  // clang-format off
  const Case cases[] = {
      {0.0f, 3, ListAction::Calculate},      {-0.5f, 3, ListAction::Calculate},
      {0.49f, 3, ListAction::Calculate},     {-0.51f, 3, ListAction::NewSurface},
      {-1.0f, 3, ListAction::NewSurface},    {3.5f, 3, ListAction::FloorModel},
      {4.0f, 3, ListAction::FloorModel},     {5.0f, 3, ListAction::WallModel},
      {5.5f, 3, ListAction::OtherElements},  {99.0f, 3, ListAction::OtherElements},
      {2.5f, 3, ListAction::EditEntry},      {1.0f, 0, ListAction::FloorModel},
      {2.0f, 0, ListAction::WallModel},      {1.4f, 0, ListAction::FloorModel},
      {3.0f, 0, ListAction::EditEntry},      {0.5f, 0, ListAction::FloorModel},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.choice; },
      [&](const Case& c) { EXPECT_EQ(listAction(c.choice, c.basementSlot, 5), c.action); });
}

TEST_F(EditorTest, LoadedBuildingWithBasementSlotZero) {
  loadedBuilding();
  EXPECT_FALSE(run(buildingLoadOption, "e"));
  EXPECT_EQ(row(6), padded(listRow(1, "Basement floor", "0.00", "0.00")));
  EXPECT_EQ(row(7), padded(listRow(2, "Below-grade walls", "0.00", "0.00")));
  EXPECT_EQ(row(8), padded(listRow(3, "Wall", "100.00", "10.00")));
  EXPECT_EQ(row(9), padded(" ( 4)  Other elements"));
  EXPECT_FALSE(run(elementEditor, "e1{Enter}24{Enter}30{Enter}6{Enter}"));
  EXPECT_EQ(row(6), padded(listRow(1, "Basement floor", "720.00", "37.04")));
  EXPECT_FALSE(run(elementEditor, "e2{Enter}"));
  EXPECT_EQ(row(1), padded("Enter width of basement            [     24.00 ] "));
}

TEST_F(EditorTest, MenuKeys) {
  newRunWithThreeSurfaces();
  con.clearScreen();
  EXPECT_FALSE(run(elementEditor, "x"));
  EXPECT_EQ(plainBeeps(), 1u);
  // clang-format off
  EXPECT_EQ(row(1), padded("At this point, 3 options are available :"));
  EXPECT_EQ(row(2), padded(""));
  EXPECT_EQ(row(3), padded("    E  to edit the building elements,"));
  EXPECT_EQ(row(4), padded("    N  to define new building elements, or"));
  EXPECT_EQ(row(5), padded("    C  to use the current building elements to "));
  EXPECT_EQ(row(6), padded("         calculate load."));
  EXPECT_EQ(row(7), padded(""));
  EXPECT_EQ(row(8), padded(" Enter an E, N, or C "));
  // clang-format on
  EXPECT_FALSE(run(elementEditor, "C"));
  EXPECT_EQ(row(1), padded("         SURFACE           AREA          R         UA         LOAD"));
  EXPECT_FALSE(run(elementEditor, "N"));
  EXPECT_EQ(row(1), padded(" Enter title of this run."));
  EXPECT_EQ(st.runTitle, "");
}

TEST_F(EditorTest, ChoiceZeroCalculates) {
  newRunWithThreeSurfaces();
  const Single before = st.heatingLoad;
  EXPECT_FALSE(run(elementEditor, "e1{Enter}r20{Enter}0{Enter}"));
  EXPECT_EQ(row(4).substr(0, 44), "Wall                         100.00    20.00");
  EXPECT_EQ(st.previousHeatingLoad, before);
}

TEST_F(EditorTest, HelpAtAnEditorQuestionOpensThePicker) {
  newRunWithThreeSurfaces();
  // At the area question -1 opens the picker (helpContext 6); "?" adds 30, "=" hands it back.
  EXPECT_FALSE(run(elementEditor, "e1{Enter}a-1{Enter}?30{Enter}={Enter}"));
  EXPECT_EQ(st.surfaceArea[1], Single(30));
}

}  // namespace
}  // namespace hestiva::building::test
