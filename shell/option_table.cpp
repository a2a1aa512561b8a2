/*
 * Holds one constant table of options and derives from it the lookup of an argument, the aligned
 * help text and a JSON list for the page. Each function walks the rows in table order, so moving a
 * row moves it in both outputs. Nothing here changes after start-up, and the functions can be
 * called in any order.
 */
#include "shell/option_table.h"

#include <algorithm>

namespace trivola {

namespace {

// Latest accepted clock: the end of the year 9999.
constexpr std::int64_t kMaxClockSeconds = 253402300799;

using enum OptionId;
using enum ValueKind;

// Fields are positional, in the order OptionRow declares them. A number whose max exceeds its min
// by more than 2 needs its range words, because parse_option_number's message then reads "WORDS
// from MIN to MAX"; level, 1 to 3, is spelled out as "1, 2 or 3" and leaves them empty.
constexpr OptionRow kRows[] = {
    {keys, "keys", "", file, "FILE", "a file name", 0, 0, "", std::nullopt,
     "take keys from FILE ('-' = standard input) instead of the keyboard", true, false},
    {headless, "headless", "", none, "", "", 0, 1, "", 0, "no window; needs --keys; delays pass on a virtual clock",
     false, false},
    {clock, "clock", "", number, "SECONDS", "a number of seconds", 0, kMaxClockSeconds, "a number of seconds",
     std::nullopt, "the clock starts at SECONDS and advances only with the delays", true, false},
    {screenshot, "screenshot", "", file, "FILE.png", "a file name", 0, 0, "", std::nullopt,
     "when the program ends, write the screen to FILE.png", false, false},
    {scale, "scale", "", number, "N", "a number", 1, 16, "a whole number", std::nullopt,
     "window scale, 1 to 16 (default: the largest that fits)", true, false},
    {fullscreen, "fullscreen", "", none, "", "", 0, 1, "", 0, "start in full screen (Alt+Enter toggles)", false, false},
    {players, "players", "", number, "N", "a number", 1, 2, "", 1,
     "1 (default) or 2: two players at one keyboard, white first", true, true},
    {level, "level", "", number, "N", "a number", 1, 3, "", 1,
     "the computer's strength: 1 (default, the original), 2 or 3 (strong)", true, true},
    {assist, "assist", "", none, "", "", 0, 1, "", 0,
     "H: each column's outcome and level 3's column; U or Backspace: undo", true, true},
    {help, "help", "-h", none, "", "", 0, 1, "", 0, "show this help", false, false},
    {version, "version", "-v, -V", none, "", "", 0, 1, "", 0, "show the version", false, false},
};

// Where --help's descriptions begin.
constexpr std::size_t kHelpColumn = 26;

// Compares arg with each piece between ", " separators: "-v, -V" gives "-v", then "-V". For the
// last piece find returns npos, so substr takes all that remains and the loop ends.
bool is_short_form(const OptionRow& row, std::string_view arg) {
  for (std::string_view rest = row.short_forms; !rest.empty();) {
    const std::size_t comma = rest.find(", ");
    if (rest.substr(0, comma) == arg) return true;
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 2);
  }
  return false;
}

// Only quotes and backslashes are escaped, so the table's text must hold no control characters.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

std::span<const OptionRow> option_rows() { return kRows; }

// The long form must match whole: "--scale" is 5 + 2 characters, while "--scale=2" finds nothing.
// The size test comes first and keeps substr(2) within arg. The pointer leads into the static
// table and stays valid.
const OptionRow* find_option(std::string_view arg) {
  for (const OptionRow& row : kRows) {
    if (arg.size() == row.name.size() + 2 && arg.substr(0, 2) == "--" && arg.substr(2) == row.name) return &row;
    if (is_short_form(row, arg)) return &row;
  }
  return nullptr;
}

std::string options_help() {
  std::string out;
  for (const OptionRow& row : kRows) {
    const std::size_t start = out.size();
    out.append("  ");
    if (!row.short_forms.empty()) out.append(row.short_forms).append(", ");
    out.append("--").append(row.name);
    if (!row.value_name.empty()) out.append(" ").append(row.value_name);
    // Pads to the column counted from this row's start: "  --scale N" is 11 characters and gets 15
    // spaces. A longer left part would still get one space.
    out.resize(std::max(out.size() + 1, start + kHelpColumn), ' ');
    out.append(row.help).append("\n");
  }
  return out;
}

std::string page_options_json() {
  std::string out = "[";
  for (const OptionRow& row : kRows) {
    if (!row.on_page) continue;
    // Rows can be skipped, so the length, not the index, tells whether an object precedes this
    // one.
    if (out.size() > 1) out += ",";
    out += "\n  {\"name\": ";
    append_json_string(out, row.name);
    out += ", \"kind\": ";
    append_json_string(out, row.kind == ValueKind::number ? "number" : row.kind == ValueKind::file ? "file" : "switch");
    out += ", \"min\": " + std::to_string(row.min) + ", \"max\": " + std::to_string(row.max) +
           ", \"default\": " + std::to_string(row.default_value.value_or(row.min)) + ", \"help\": ";
    append_json_string(out, row.help);
    out += "}";
  }
  return out + "\n]\n";
}

}  // namespace trivola
