#include "setup/default_initial_values.h"

#include "console/text_file.h"
#include "setup/setup.h"
#include "shell/initial_values.h"

namespace hestiva::setup {

void writeDefaultInitialValues(console::FileSystem& files) {
  const auto& records = setupRecords();
  console::OutputFile file(files, shell::kInitialValuesFile);
  for (std::size_t record = 1; record <= shell::kInitialRecords; ++record) {
    // Record 1 is the adapter question's answer: 0 for a colour graphics adapter.
    const console::Single value =
        record == 1 ? console::Single{0.0f} : records[record].defaultValue;
    shell::writeInitialRecord(file, value, records[record].description);
  }
  file.close();
}

}  // namespace hestiva::setup
