// The command line: every option, and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/desktop/options.h"
#include "support/test_names.h"

namespace trivola {
namespace {

// Puts a program name in front, where argv[0] stands. The array has no null pointer after its last
// argument, so parse_options has to stop at argc.
ParsedOptions parse(std::vector<const char*> args) {
  args.insert(args.begin(), "trivola4");
  return parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, NoOptionsPlaysInAWindow) {
  const ParsedOptions p = parse({});
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.options.headless);
  EXPECT_FALSE(p.options.keys_path);
  EXPECT_FALSE(p.options.clock_seconds);
  EXPECT_TRUE(p.options.screenshot_path.empty());
  // 0 means that no scale was chosen. It can't be confused with a typed value, as --scale 0 is
  // among the errors below.
  EXPECT_EQ(p.options.scale, 0);
  EXPECT_EQ(p.options.mode.players, 1);
  EXPECT_EQ(p.options.mode.level, 1);
  EXPECT_FALSE(p.options.mode.assist);
}

TEST(Options, TheChosenModesAreRead) {
  // Values are given both as the next argument and after "=". The lone "-" must be taken as the
  // value of --keys though it starts with a dash, and --headless is accepted because --keys is
  // there too.
  const ParsedOptions p = parse({"--players", "2", "--level=3", "--assist", "--keys", "-", "--headless"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.mode.players, 2);
  EXPECT_EQ(p.options.mode.level, 3);
  EXPECT_TRUE(p.options.mode.assist);
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(parse({"--players=1"}).options.mode.players, 1);
  EXPECT_EQ(parse({"--level", "2"}).options.mode.level, 2);
}

TEST(Options, EveryOptionIsRead) {
  const ParsedOptions p =
      parse({"--keys", "-", "--headless", "--clock", "86400", "--screenshot", "out.png", "--scale=3", "--fullscreen"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(*p.options.keys_path, "-");
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(*p.options.clock_seconds, 86400);
  EXPECT_EQ(p.options.screenshot_path, "out.png");
  EXPECT_EQ(p.options.scale, 3);
  EXPECT_TRUE(p.options.fullscreen);
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
  // A clock of 0 is a value that was given, unlike the unset clock_seconds of a run without the
  // option.
  EXPECT_EQ(*parse({"--clock=0"}).options.clock_seconds, 0);
}

// One command line that must be refused, and a piece of the message it must give; the rest of the
// wording is left free.
struct Bad {
  std::vector<const char*> args;
  const char* message_part;
};

class OptionsBad : public ::testing::TestWithParam<Bad> {};

// A refused command line must leave its reason in error, without a line break, so that it can be
// shown as one line.
TEST_P(OptionsBad, IsAOneLineError) {
  const ParsedOptions p = parse(GetParam().args);
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find(GetParam().message_part), std::string::npos) << p.error;
  EXPECT_EQ(p.error.find('\n'), std::string::npos);
}

// A value that is absent and one that is empty are told apart: --level alone "needs a number",
// while --level= has an empty value and gives "--level : not". In --clock -5 the -5 is read as the
// clock's value and refused as a number, not taken for an unknown option. Switches refuse even =1.
INSTANTIATE_TEST_SUITE_P(
    Errors, OptionsBad,
    ::testing::Values(Bad{{"--bogus"}, "unknown option --bogus"}, Bad{{"game"}, "unexpected argument game"},
                      Bad{{"--headless"}, "--headless needs --keys"}, Bad{{"--keys"}, "--keys needs"},
                      Bad{{"--clock"}, "--clock needs"}, Bad{{"--clock", "-5"}, "--clock -5"},
                      Bad{{"--clock", "abc"}, "--clock abc"}, Bad{{"--clock", "12x"}, "--clock 12x"},
                      Bad{{"--clock", "99999999999999999999999"}, "--clock 9999"},
                      Bad{{"--clock", ""}, "--clock"}, Bad{{"--scale", "0"}, "--scale 0"},
                      Bad{{"--scale", "17"}, "--scale 17"}, Bad{{"--scale", "2.5"}, "--scale 2.5"},
                      Bad{{"--scale"}, "--scale needs"},
                      Bad{{"--screenshot", "/no/such/folder/x.png"}, "does not exist"},
                      Bad{{"--screenshot", "/"}, "--screenshot /"}, Bad{{"--headless=1"}, "takes no value"},
                      Bad{{"--players", "3"}, "--players 3: not 1 or 2"}, Bad{{"--players", "0"}, "--players 0"},
                      Bad{{"--players"}, "--players needs a number"}, Bad{{"--players", "two"}, "--players two"},
                      Bad{{"--level", "0"}, "--level 0: not 1, 2 or 3"}, Bad{{"--level", "4"}, "--level 4"},
                      Bad{{"--level", "3x"}, "--level 3x"}, Bad{{"--level="}, "--level : not"},
                      Bad{{"--level"}, "--level needs a number"}, Bad{{"--assist=1"}, "takes no value"}),
    [](const auto& info) {
      // GoogleTest needs a unique name for each case, made of letters, digits and underscores, so
      // the joined arguments go through case_name with the case's index and are not used as they
      // are.
      std::string args;
      for (const char* arg : info.param.args) args += std::string(arg) + ' ';
      return test::case_name(info.index, args);
    });

}  // namespace
}  // namespace trivola
