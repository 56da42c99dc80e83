#pragma once
// Key scripts of the new-run dialogue that the building tests share.
#include <string_view>

namespace hestiva::building::test {

// The title, the six load factors left at their defaults except the air changes (1), the fan
// (0, so no minutes question) and the volume (12000), and no basement.
constexpr std::string_view kPlainStart =
    "House{Enter}1{Enter}0{Enter}{Enter}{Enter}12000{Enter}n{Enter}n{Enter}";
// Wall 100 ft^2 of R 10, window 20 ft^2 of R 2, door 20 ft^2 of R 0, then the empty name.
constexpr std::string_view kThreeSurfaces =
    "Wall{Enter}100{Enter}10{Enter}Window{Enter}20{Enter}2{Enter}Door{Enter}20{Enter}0{Enter}"
    "{Enter}";

}  // namespace hestiva::building::test
