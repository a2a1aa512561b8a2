// Prints the options the browser page's modes control offers, as JSON
// (shell/option_table.h), so that the page can be built from the same
// table as the command line.
#include <cstdio>

#include "shell/option_table.h"

int main() {
  const std::string json = trivola::page_options_json();
  return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
