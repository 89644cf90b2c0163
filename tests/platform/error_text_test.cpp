// Error texts are the system's own words, for values it knows and for those it does not.
#include "platform/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace arv {
namespace {

TEST(ErrorTextTest, namesKnownAndUnknownValuesAsTheSystemDoes) {
  EXPECT_EQ(errorText(ENOENT), "No such file or directory");
  EXPECT_EQ(errorText(EISDIR), "Is a directory");
  EXPECT_EQ(errorText(0), "Success");
  EXPECT_EQ(errorText(4321), "Unknown error 4321");
  EXPECT_EQ(errorText(-7), "Unknown error -7");
}

}  // namespace
}  // namespace arv
