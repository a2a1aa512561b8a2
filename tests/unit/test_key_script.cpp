// Key scripts: names, characters, hex codes, comments and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/key_script.h"
#include "shell/desktop/key_file.h"
#include "support/scratch_folder.h"
#include "support/test_names.h"

namespace trivola {
namespace {

using Codes = std::vector<std::uint8_t>;

// A two-code key takes two entries in `codes`, a 0 and then its scan code, so F1 is {0, 0x3B}.
struct GoodCase {
  const char* text;
  Codes codes;
};

class KeyScriptGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(KeyScriptGood, Parses) {
  const KeyScript s = parse_key_script(GetParam().text, "keys.txt");
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.codes, GetParam().codes);
}

// Pairs that look alike pin the rules down: "0x23" is one hex code, while "0 x" is two characters;
// "F8#forfeit" shows that a comment may start right after a key, with no space between.
INSTANTIATE_TEST_SUITE_P(
    Tokens, KeyScriptGood,
    ::testing::Values(
        GoodCase{"", {}}, GoodCase{"  \n\t \n", {}},
        GoodCase{"j J ; A 7 s", {'j', 'J', ';', 'A', '7', 's'}},
        GoodCase{"F1 f8 F10 F11 F12", {0, 0x3B, 0, 0x42, 0, 0x44, 0, 0x85, 0, 0x86}},
        GoodCase{"up DOWN Left right", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
        GoodCase{"Home End PgUp PgDn Ins Del", {0, 0x47, 0, 0x4F, 0, 0x49, 0, 0x51, 0, 0x52, 0, 0x53}},
        GoodCase{"Enter Esc Tab Backspace Space", {13, 27, 9, 8, 32}},
        GoodCase{"0x23 0x03 0x00 0xff 0XAb", {0x23, 0x03, 0x00, 0xFF, 0xAB}},
        GoodCase{"j # play a game\n# whole line\nF8#forfeit\n  s", {'j', 0, 0x42, 's'}},
        GoodCase{"j\r\nF1\r\ns\r\n", {'j', 0, 0x3B, 's'}},
        GoodCase{"# comentario en espa\xC3\xB1ol\ns", {'s'}},
        GoodCase{"0 x", {'0', 'x'}}),
    [](const auto& info) { return test::case_name(info.index, info.param.text); });

struct BadCase {
  const char* text;
  std::string error;
};

class KeyScriptBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(KeyScriptBad, IsRefusedWithFileAndLine) {
  const std::string text(GetParam().text, std::strlen(GetParam().text) + (GetParam().error.find("NUL") != std::string::npos ? 1 : 0));
  const KeyScript s = parse_key_script(text, "keys.txt");
  EXPECT_FALSE(s.ok);
  // Keys read before the bad one are dropped too: "j\nF13\n" must not leave the 'j' behind.
  EXPECT_TRUE(s.codes.empty());
  EXPECT_EQ(s.error, GetParam().error);
  // Only an unknown key has a list of the keys to offer.
  EXPECT_EQ(s.hint, GetParam().error.find("unknown key") != std::string::npos ? kKeyNamesHint : "");
}

// Hex codes with one or three digits are unknown keys. A valid UTF-8 letter that is no key is
// reported with its bytes escaped, while broken UTF-8 has its own error, even inside a comment.
INSTANTIATE_TEST_SUITE_P(
    Errors, KeyScriptBad,
    ::testing::Values(BadCase{"j\nF13\n", "keys.txt:2: unknown key 'F13'"},
                      BadCase{"jj", "keys.txt:1: unknown key 'jj'"},
                      BadCase{"\n\n0x1", "keys.txt:3: unknown key '0x1'"},
                      BadCase{"0x123", "keys.txt:1: unknown key '0x123'"},
                      BadCase{"0xG1", "keys.txt:1: unknown key '0xG1'"},
                      BadCase{"F1 Enterr", "keys.txt:1: unknown key 'Enterr'"},
                      BadCase{"\xC3\xB1", "keys.txt:1: unknown key '\\xC3\\xB1'"},
                      BadCase{"j\n\xFF", "keys.txt:2: invalid UTF-8 in the key script"},
                      BadCase{"# \xC3\n", "keys.txt:1: invalid UTF-8 in the key script"},
                      BadCase{"s\n", "keys.txt:2: NUL byte in the key script"}),
    [](const auto& info) { return test::case_name(info.index, info.param.error); });

// The list a bad key's message shows names keys that work: each name, and
// both ends of a range such as F1-F12, is a key of its own.
TEST(KeyScriptHint, EveryKeyItNamesIsAKey) {
  std::string names = kKeyNamesHint;
  ASSERT_EQ(names.rfind("Keys: ", 0), 0u) << names;
  // Skips the six characters of "Keys: " and keeps what comes before the first comma.
  names = names.substr(6, names.find(',') - 6);
  int checked = 0;
  std::size_t start = 0;
  while (start < names.size()) {
    // The last word has no space after it, so `find` gives npos and the minimum turns that into
    // the end of the text.
    const std::size_t end = std::min(names.find(' ', start), names.size());
    const std::string word = names.substr(start, end - start);
    start = end + 1;
    const std::size_t dash = word.find('-');
    // "F1-F12" gives "F1" and "F12"; a word without a dash is tried twice, so every word adds two
    // to `checked`.
    for (const std::string& name : {word.substr(0, dash), dash == std::string::npos ? word : word.substr(dash + 1)}) {
      const KeyScript s = parse_key_script(name, "hint");
      // A single character could parse as itself and an empty name as an empty script, so names
      // must be longer than one character to prove anything.
      EXPECT_TRUE(s.ok && s.codes.size() <= 2 && name.size() > 1) << name << ": " << s.error;
      ++checked;
    }
  }
  // Guards against a loop that checked next to nothing: 18 checks are nine words.
  EXPECT_GE(checked, 18);
}

class KeyScriptFile : public test::ScratchFolderTest {};

TEST_F(KeyScriptFile, ReadsAFileAndRefusesFoldersAndMissingFiles) {
  const std::filesystem::path dir = dir_;
  KeyFile s = load_key_script(write("game.keys", "j F1\ns\n"));
  ASSERT_TRUE(s.ok) << s.error;
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(s.codes, (Codes{'j', 0, 0x3B, 's'}));

  s = load_key_script(dir.string());
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.unreadable);
  EXPECT_NE(s.error.find("directory"), std::string::npos);

  s = load_key_script((dir / "missing").string());
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.unreadable);

  // Over the size limit: refused with a message, not read whole.
  {
    // The inner block closes the stream, so that all of it is written out before the file is
    // loaded.
    std::ofstream big(dir / "big.keys", std::ios::binary);
    const std::string chunk(1 << 20, ' ');
    // Counting from 0 through the quotient writes one chunk more than fits in the limit. Spaces
    // alone are a valid script, which leaves size as the reason to refuse it.
    for (std::size_t i = 0; i <= kMaxKeyScriptBytes / chunk.size(); ++i) big << chunk;
  }
  s = load_key_script((dir / "big.keys").string());
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.error.find("16 MiB"), std::string::npos);
}

}  // namespace
}  // namespace trivola
