#pragma once
// A console on a script host, with helpers to read its screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "error_of.h"
#include "hosts/script/script_host.h"

namespace hestiva::console::testing {

class ConsoleTest : public ::testing::Test {
 protected:
  hosts::ScriptHost host;
  Console con{host};

  // Row r of the page being written, as code-page-437 bytes.
  std::string row(int r) const {
    Screen s = con.screen();
    s.visiblePage = s.activePage;
    return hosts::rowText(s, r);
  }
  // Row r without its trailing blanks.
  std::string trimmed(int r) const {
    std::string t = row(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  std::pair<int, int> cursor() const { return {con.screen().cursorRow, con.screen().cursorColumn}; }
  void keys(std::string_view script) { host.addKeys(script); }
};

inline std::string spaces(std::size_t n) {
  return std::string(n, ' ');
}

}  // namespace hestiva::console::testing
