// The table of options against what is written about them elsewhere: the
// manual page's OPTIONS has an entry for each row, naming its forms and its
// value, and none for an option there is not; every form finds its row;
// the values are refused with the command line's words wherever they come
// from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/option_table.h"
#include "shell/option_values.h"

namespace trivola {
namespace {

// Each entry's tag in the manual page's OPTIONS, as words: "\-\-players"
// " N" reads as {"--players", "N"}.
std::vector<std::vector<std::string>> manual_option_tags() {
  // The path is built from TRIVOLA_SOURCE_DIR, a string macro, so the test does not depend on the
  // folder it is run from.
  std::ifstream in(std::string(TRIVOLA_SOURCE_DIR) + "/packaging/trivola4.6.in");
  // EXPECT, since ASSERT returns without a value and this function has one to return. When the
  // file can't be opened the loop reads nothing and the caller's check for empty tags stops the
  // test.
  EXPECT_TRUE(in) << "the manual page's source";
  std::vector<std::vector<std::string>> tags;
  bool in_options = false, tag_next = false;
  for (std::string line; std::getline(in, line);) {
    // Only a section heading changes the flag, so it holds until the next .SH line; any other
    // section switches it off again.
    if (line.rfind(".SH ", 0) == 0) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (line == ".TP") {
      // In man markup the tag is the line after .TP, so the flag carries over to the next round of
      // the loop and is cleared there.
      tag_next = true;
      continue;
    }
    if (!tag_next) continue;
    tag_next = false;
    std::string text;
    // Starting at the first space drops the macro's own name. After it, \-\-players " N" loses its
    // backslashes and has its quotes turned into spaces, which leaves --players and N as words. A
    // tag line with no space gives an empty tag.
    for (std::size_t i = line.find(' '); i != std::string::npos && i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') continue;
      if (line[i] == '"' || line[i] == ',' || line[i] == '|') {
        text += ' ';
        continue;
      }
      text += line[i];
    }
    std::istringstream words(text);
    std::vector<std::string> tag;
    for (std::string w; words >> w;) tag.push_back(w);
    tags.push_back(tag);
  }
  return tags;
}

// The long form gets its dashes here, while the short ones are taken as the row holds them: "-v,
// -V" gives "-v" and "-V". With no short forms the first getline fails and the long form stands
// alone.
std::vector<std::string> forms_of(const OptionRow& row) {
  std::vector<std::string> forms = {"--" + std::string(row.name)};
  std::istringstream shorts{std::string(row.short_forms)};
  for (std::string f; std::getline(shorts >> std::ws, f, ',');) forms.push_back(f);
  return forms;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for a negative char other
  // than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(OptionTable, TheManualPageHasAnEntryForEveryRowAndNoOther) {
  const auto tags = manual_option_tags();
  ASSERT_FALSE(tags.empty());
  for (const OptionRow& row : option_rows()) {
    SCOPED_TRACE(row.name);
    const std::string long_form = "--" + std::string(row.name);
    const auto tag = std::find_if(tags.begin(), tags.end(), [&](const auto& t) {
      return std::find(t.begin(), t.end(), long_form) != t.end();
    });
    ASSERT_NE(tag, tags.end()) << "no entry names " << long_form;
    std::vector<std::string> expected = forms_of(row);
    // The value's name is compared without regard to case, so it is lowered here and in the tag's
    // words below. Words that start with a dash keep their case, as -v and -V are different forms.
    if (!row.value_name.empty()) expected.push_back(lower(std::string(row.value_name)));
    std::vector<std::string> got = *tag;
    for (std::string& w : got)
      if (w[0] != '-') w = lower(w);
    // Sorting both sides makes the order of the forms in the manual unimportant, yet a missing,
    // extra or repeated word still fails.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "the entry's tag names the row's forms and value";
  }
  // The other direction: each word with a dash must be found in the table, so an entry left behind
  // by a removed option fails here. Value names are passed over.
  for (const auto& tag : tags)
    for (const std::string& word : tag)
      if (word[0] == '-') {
        EXPECT_TRUE(find_option(word)) << word << " is an entry of the manual page, not of the table";
      }
}

TEST(OptionTable, EveryFormFindsItsRowAndNothingElseDoes) {
  // Addresses are compared, not contents: find_option must return the very element that
  // option_rows() holds.
  for (const OptionRow& row : option_rows())
    for (const std::string& form : forms_of(row)) EXPECT_EQ(find_option(form), &row) << form;
  // Near misses: no dashes or too few, a name cut short, a value still attached, another case, and
  // a whole list of short forms given as one.
  for (const char* other : {"", "-", "--", "players", "-players", "--player", "--players=2", "--Help", "-H", "-v, -V"})
    EXPECT_FALSE(find_option(other)) << other;
}

TEST(OptionTable, NumbersAreTheirRangesAndTheDefaultsInThem) {
  for (const OptionRow& row : option_rows()) {
    SCOPED_TRACE(row.name);
    // A file's value is text, so it has no range to test.
    if (row.kind == ValueKind::file) continue;
    if (row.default_value) {
      EXPECT_LE(row.min, *row.default_value);
      EXPECT_LE(*row.default_value, row.max);
    }
    std::string error;
    EXPECT_EQ(parse_option_number(row, std::to_string(row.min), error), row.min);
    EXPECT_EQ(parse_option_number(row, std::to_string(row.max), error), row.max);
    // The range includes both ends, so the first number refused is max + 1. For the scale, 16 is
    // taken and 17 leaves an error that starts "--scale 17: not ".
    EXPECT_FALSE(parse_option_number(row, std::to_string(row.max + 1), error));
    EXPECT_EQ(error.rfind("--" + std::string(row.name) + " " + std::to_string(row.max + 1) + ": not ", 0), 0u) << error;
  }
}

// A switch given as a value (a page's address) and the numbers, refused
// with the words of the command line.
TEST(OptionTable, RefusedValuesSayWhatWasWanted) {
  struct Case {
    OptionId id;
    const char* text;
    const char* error;
  };
  // Signs, spaces, hexadecimal and an empty text are all refused, and the message repeats the text
  // exactly, hence the two spaces in "--level  3". The last clock value has 20 digits and is too
  // large for 64 bits, yet must give the same message as a value one past the end.
  const Case cases[] = {
      {OptionId::assist, "2", "--assist 2: not 0 or 1"},
      {OptionId::assist, "yes", "--assist yes: not 0 or 1"},
      {OptionId::assist, "", "--assist : not 0 or 1"},
      {OptionId::players, "+2", "--players +2: not 1 or 2"},
      {OptionId::level, " 3", "--level  3: not 1, 2 or 3"},
      {OptionId::level, "3 ", "--level 3 : not 1, 2 or 3"},
      {OptionId::scale, "0x2", "--scale 0x2: not a whole number from 1 to 16"},
      {OptionId::clock, "253402300800", "--clock 253402300800: not a number of seconds from 0 to 253402300799"},
      {OptionId::clock, "99999999999999999999", "--clock 99999999999999999999: not a number of seconds from 0 to 253402300799"},
  };
  for (const Case& c : cases) {
    const auto row = std::find_if(option_rows().begin(), option_rows().end(), [&](const OptionRow& r) { return r.id == c.id; });
    ASSERT_NE(row, option_rows().end());
    std::string error;
    EXPECT_FALSE(parse_option_number(*row, c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// --help lists every row once, in the table's order, each description
// starting in one column.
TEST(OptionTable, HelpHasALineForEachRowItsDescriptionAligned) {
  std::istringstream help(options_help());
  std::size_t index = 0, column = 0;
  for (std::string line; std::getline(help, line); ++index) {
    // This must come before the row is indexed: a line too many would read past the table. Too few
    // lines are caught by the count at the end.
    ASSERT_LT(index, option_rows().size()) << line;
    const OptionRow& row = option_rows()[index];
    EXPECT_NE(line.find("--" + std::string(row.name)), std::string::npos) << line;
    const std::size_t at = line.find(row.help);
    ASSERT_NE(at, std::string::npos) << line;
    // The first line sets the column that the others are held to, so no fixed width is written
    // here.
    if (index == 0) column = at;
    EXPECT_EQ(at, column) << line;
    // At least one space must stand before the description, or the longest form would run into it.
    EXPECT_EQ(line[at - 1], ' ') << line;
  }
  EXPECT_EQ(index, option_rows().size());
}

}  // namespace
}  // namespace trivola
