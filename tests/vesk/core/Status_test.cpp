/*
 * Checks a result value made of a category, a code and a message. Category and code alone decide
 * equality, while the message is text that can be kept or replaced when the other two are set.
 */
#include "vesk/core/Status.h"

#include <gtest/gtest.h>

namespace vesk::core {
namespace {

TEST(Status, DefaultIsSuccess) {
  const Status s;
  EXPECT_EQ(s.getCode(), 0);
  EXPECT_EQ(s.getCategory(), 0);
  EXPECT_EQ(s.getMessage(), "Completed successfully.");
}

TEST(Status, TextForm) {
  EXPECT_EQ(Status(10, 238, "Requires admin privileges.").toString(),
            "Category: 10\nCode: 238\nMessage: Requires admin privileges.");
  // An empty message still leaves its label and the space after it, and no line end follows.
  EXPECT_EQ(Status(0, -1, "").toString(), "Category: 0\nCode: -1\nMessage: ");
}

TEST(Status, EqualityIgnoresMessage) {
  EXPECT_EQ(Status(10, 5, "a"), Status(10, 5, "b"));
  EXPECT_FALSE(Status(10, 5, "a") != Status(10, 5, "b"));
  EXPECT_NE(Status(0, 5, "a"), Status(10, 5, "a"));
  EXPECT_NE(Status(10, 5, "a"), Status(10, 6, "a"));
}

TEST(Status, IsTakesCategoryFirst) {
  const Status s(10, 238, "Requires admin privileges.");
  EXPECT_TRUE(s.is(10, 238));
  // The same two numbers swapped must not match, which guards the order of the arguments.
  EXPECT_FALSE(s.is(238, 10));
}

TEST(Status, SetKeepsOrReplacesMessage) {
  Status s(0, 1, "Not run.");
  // The form with two arguments leaves the message alone, so the text from construction remains.
  s.set(11, 6);
  EXPECT_TRUE(s.is(11, 6));
  EXPECT_EQ(s.getMessage(), "Not run.");
  s.set(1, 2, "System error.");
  EXPECT_TRUE(s.is(1, 2));
  EXPECT_EQ(s.getMessage(), "System error.");
}

TEST(Status, CopiesAreIndependent) {
  Status original(0, 3, "one");
  Status copy = original;
  // Changing the copy must not reach the original, for the text as well as the code.
  copy.setMessage("two");
  copy.setCode(4);
  EXPECT_EQ(original.getMessage(), "one");
  EXPECT_EQ(original.getCode(), 3);
}

}  // namespace
}  // namespace vesk::core
