#include "htmlview/app_link.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace lumarine {
namespace {

struct LinkCase {
  const char* address;
  unsigned id;
  const char* argument;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.address; }

class AppLinkParsing : public testing::TestWithParam<LinkCase> {};

TEST_P(AppLinkParsing, GivesTheCommandIdAndTheDecodedArgument) {
  const LinkCase& c = GetParam();
  const std::optional<AppLink> link = ParseAppLink(c.address);
  ASSERT_TRUE(link.has_value()) << c.address;
  EXPECT_EQ(link->commandId, c.id) << c.address;
  EXPECT_EQ(link->argument, c.argument) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppLinkParsing,
    testing::Values(
        LinkCase{"app:1000@", 1000, ""}, LinkCase{"APP:1000@", 1000, ""},
        LinkCase{"aPp:1006@abc", 1006, "abc"},
        LinkCase{"app:1005", 1005, " "},        // no "@": a single blank
        LinkCase{"app:1006@a@b", 1006, "a@b"},  // later "@" belong to the argument
        LinkCase{"app:x@y", 0, "y"}, LinkCase{"app:", 0, " "}, LinkCase{"app:  42abc@z", 42, "z"},
        LinkCase{"app:1006@%E7%A7%91%E6%8A%80", 1006, "科技"},
        LinkCase{"app:1006@%E7%83%AD%E7%82%B9%20%E4%BF%A1%E6%81%AF", 1006, "热点 信息"},
        // Decoded once only: a name holding "%41" written encoded stays "%41".
        LinkCase{"app:1007@100%2541", 1007, "100%41"}, LinkCase{"app:1007@50%", 1007, "50%"},
        LinkCase{"app:1007@%zz%4", 1007, "%zz%4"}, LinkCase{"app:1001@x40@25", 1001, "x40@25"}));

TEST(AppLinkParsing, IgnoresAddressesThatDoNotStartWithThePrefix) {
  for (const char* address :
       {"http://example.com/?next=app:1006@x", "https://app:1000@host/", " app:1000@", "ap", "",
        "application:1000@", "qrc:/pages/news_list.htm"})
    EXPECT_FALSE(ParseAppLink(address).has_value()) << address;
}

TEST(LeadingInt, ReadsLikeAtoiWithoutOverflowing) {
  const std::pair<const char*, int> cases[] = {{"", 0},
                                               {"abc", 0},
                                               {"12", 12},
                                               {"  -7x", -7},
                                               {"+3", 3},
                                               {"\t\n15", 15},
                                               {"- 5", 0},
                                               {"40@25", 40},
                                               {"99999999999", INT_MAX},
                                               {"-99999999999", INT_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingInt(text), value) << text;
}

}  // namespace
}  // namespace lumarine
