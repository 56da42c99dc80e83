#pragma once
// The directory listing shown for the answers "?" and "-1" at the file-name questions of
// options 8 and 9.
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/file_system.h"

namespace hestiva::elementfiles {

// The names of the ordinary files of a directory, in byte order. Subdirectories and hidden
// files (names beginning with a dot) are left out.
std::vector<std::string> listedFileNames(console::FileSystem& files,
                                         const std::string& directory = ".");

// How a name is shown: a name of at most 8 characters with an extension of at most 3 as 12
// characters (the name padded to 8, a dot or a blank when there is no extension, the extension
// padded to 3); any other name whole, padded with blanks to 12, 25, 38, ... characters so that
// with its separating blank it fills a whole number of 13-column places.
std::string listingEntry(std::string_view name);

// Writes the listing at the cursor: each entry followed by a blank, or by a line end when the
// cursor column plus 13 reaches the screen width; a line end after the last one. A directory
// without files raises error 53.
void listDirectory(console::Console& console, console::FileSystem& files,
                   const std::string& directory = ".");

}  // namespace hestiva::elementfiles
