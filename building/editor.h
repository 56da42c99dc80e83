#pragma once
// The building element editor: once a building is described, option 3 offers to edit its
// elements (E), describe a new building (N) or calculate with the elements as they are (C). The
// element list edits a surface's area or R-value, adds surfaces, re-runs the basement models for
// the two basement entries and changes the six load factors; choice 0 calculates.
#include "console/single.h"
#include "shell/session.h"

namespace hestiva::building {

// The E/N/C menu, written from the cursor. Leaves only through the new-run dialogue or the
// calculation, both of which end at the main menu.
void elementEditor(shell::Session& s);

// The most entries the surface lists hold; a new surface beyond them is refused with a beep.
inline constexpr int kMaxSurfaces = 25;

// What a choice of the element list does, tested in this order on the choice taken to the
// nearest whole number (halves up): 0 calculate, below 0 a new surface, basementSlot + 1 the
// floor model, basementSlot + 2 the wall model, above surfaceCount the other elements, else
// the entry of that number.
enum class ListAction { Calculate, NewSurface, FloorModel, WallModel, OtherElements, EditEntry };
ListAction listAction(console::Single choice, console::Single basementSlot,
                      console::Single surfaceCount);

}  // namespace hestiva::building
