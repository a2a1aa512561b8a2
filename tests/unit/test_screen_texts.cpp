// The credits rows keep the forms the screen is laid out for.
#include <gtest/gtest.h>

#include <string>

#include "screens/screen_texts.h"

namespace trivola {
namespace {

// Rows count from 0, so row(12) is the last of the 13 the first test requires.
std::string row(int index) { return credits_texts()[static_cast<std::size_t>(index)].text; }

TEST(CreditsTexts, AuthorRowsAreNameNumberAndBlanksToTheirWidth) {
  ASSERT_EQ(credits_texts().size(), 13u);
  for (int i : {2, 3}) {
    const std::string r = row(i);
    // 33 characters of name and blanks, then 9 for the number and what follows it.
    EXPECT_EQ(r.size(), 42u) << r;
    EXPECT_NE(r[0], ' ');
    EXPECT_EQ(r[32], ' ') << "the name is filled with blanks to 33 characters";
    EXPECT_NE(r[33], ' ') << "the student number starts at the 34th character";
  }
}

TEST(CreditsTexts, AddressesHaveTheirLeadingBlanksAndAReservedDomain) {
  for (int i : {4, 5}) {
    const std::string r = row(i);
    // Positions count from 0, so 9 means exactly nine blanks; an all-blank row gives npos and
    // fails.
    EXPECT_EQ(r.find_first_not_of(' '), 9u) << r;
    // The domain with its @ is 12 characters, so not even a blank may follow it.
    EXPECT_EQ(r.substr(r.size() - 12), "@example.org") << r;
  }
}

TEST(CreditsTexts, InstitutionRowsHaveTheirLeadingBlanks) {
  EXPECT_NE(row(8)[0], ' ');
  EXPECT_EQ(row(9).find_first_not_of(' '), 1u);
  EXPECT_EQ(row(10).find_first_not_of(' '), 10u);
  EXPECT_EQ(row(12).find_first_not_of(' '), 4u);
  EXPECT_NE(row(7).find("C++"), std::string::npos) << "the language note";
}

}  // namespace
}  // namespace trivola
