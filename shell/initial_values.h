#pragma once
// The initial-values file INITVAL.DFV, shared by Hestiva (which reads it) and setup (which
// writes it): 29 records of a free-form value, spaces to the next 14-column zone, "     '", the
// description and CRLF; a byte 26 at close.
#include <string_view>

#include "console/single.h"
#include "console/text_file.h"

namespace hestiva::shell {

inline constexpr const char* kInitialValuesFile = "INITVAL.DFV";
inline constexpr int kInitialRecords = 29;

// Writes one record: the value in free form with its trailing space, spaces up to the next
// print zone, "     '", the description and the line end.
void writeInitialRecord(console::OutputFile& file, console::Single value,
                        std::string_view description);

}  // namespace hestiva::shell
