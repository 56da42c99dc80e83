/*
 * Writes the files of a directory on the console in columns. listDirectory takes the filtered and
 * sorted names from listedFileNames, pads each through listingEntry and follows it with a blank or
 * a line end. An entry with that blank fills whole places of 13 columns, so columns line up when
 * the listing starts at column 1.
 */
#include "elementfiles/directory_listing.h"

#include <algorithm>

#include "console/basic_error.h"

namespace hestiva::elementfiles {

namespace {

constexpr std::size_t kNamePart = 8;
constexpr std::size_t kExtensionPart = 3;
constexpr std::size_t kPlace = 13;  // an entry of 12 characters and its separating blank

}  // namespace

std::vector<std::string> listedFileNames(console::FileSystem& files, const std::string& directory) {
  std::vector<std::string> names = files.listDirectory(directory);
  std::erase_if(names, [](const std::string& name) { return name.empty() || name.front() == '.'; });
  std::sort(names.begin(), names.end());
  return names;
}

std::string listingEntry(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  // A name ending in a dot or holding a second dot fails here and is shown whole, so no dot is
  // lost in the padding.
  const bool fits = !base.empty() && base.size() <= kNamePart &&
                    extension.size() <= kExtensionPart &&
                    extension.find('.') == std::string_view::npos &&
                    (dot == std::string_view::npos || !extension.empty());
  if (fits) {
    std::string entry(base);
    entry.resize(kNamePart, ' ');
    entry += extension.empty() ? ' ' : '.';
    entry += extension;
    entry.resize(kNamePart + 1 + kExtensionPart, ' ');
    return entry;
  }
  // Shown whole, padded so that the entry and its blank fill whole places of 13 columns.
  std::string entry(name);
  std::size_t width = kPlace - 1;
  while (width < entry.size()) width += kPlace;
  entry.resize(width, ' ');
  return entry;
}

void listDirectory(console::Console& console, console::FileSystem& files,
                   const std::string& directory) {
  const std::vector<std::string> names = listedFileNames(files, directory);
  if (names.empty()) throw console::BasicError{53};
  for (std::size_t i = 0; i < names.size(); ++i) {
    console.writeText(listingEntry(names[i]));
    const bool last = i + 1 == names.size();
    // Tested after the entry is written. From column 1 on 80 columns the fifth entry leaves the
    // cursor at 65, and 65 + 13 = 78 allows another; the sixth leaves it at 78, and 91 ends the
    // row.
    if (last || console.currentColumn() + static_cast<int>(kPlace) >= console.screen().width) {
      console.newLine();
    } else {
      console.writeText(" ");
    }
  }
}

}  // namespace hestiva::elementfiles
