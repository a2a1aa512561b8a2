// Every option of the program, once: its name and short forms, the value it
// takes and the range of a number, its default, its line in --help, and
// whether a web page's address gives it and the page's modes control offers
// it. The command line, --help, the browser's entry point and the page's
// list (page_options_json) all read this table; a new option is a row here
// and its use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trivola {

enum class OptionId { keys, headless, clock, screenshot, scale, fullscreen, players, level, assist, help, version };

enum class ValueKind {
  none,    // a switch; in an address, 0 or 1
  number,  // a whole number from min to max
  file,    // a file name (an address gives its text)
};

struct OptionRow {
  OptionId id;
  std::string_view name;         // the long form, without its two dashes
  std::string_view short_forms;  // as --help lists them before it ("-h"); often none
  ValueKind kind;
  std::string_view value_name;  // what --help calls the value ("N", "FILE")
  std::string_view needs;       // what a missing value is: "a number"
  std::int64_t min, max;        // a number's range; 0 and 1 for a switch
  std::string_view range;       // a wide range's words, before "from MIN to MAX"
  std::optional<std::int64_t> default_value;  // none: the program decides (the real clock, the desktop's scale)
  std::string_view help;        // the rest of its --help line
  bool in_address;              // a web page's address may give it
  bool on_page;                 // the page's modes control offers it
};

std::span<const OptionRow> option_rows();

// The row whose long form (with its dashes) or short form `arg` is;
// nothing for an unknown one.
const OptionRow* find_option(std::string_view arg);

// The options' part of --help: a line for each row, in the table's order.
std::string options_help();

// The rows the page's modes control offers, as a JSON array of objects
// with their name, kind, min, max, default and help line.
std::string page_options_json();

}  // namespace trivola
