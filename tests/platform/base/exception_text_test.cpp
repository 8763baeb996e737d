// The text a handler logs for what it caught: the message of a standard exception, a fixed text
// for anything else.
#include "platform/base/exception_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ExceptionText, AStandardExceptionGivesItsMessage) {
    EXPECT_EQ(platform::ExceptionText(std::make_exception_ptr(std::runtime_error("disk full"))), "disk full");
    EXPECT_EQ(platform::ExceptionText(std::make_exception_ptr(std::out_of_range("index 7"))), "index 7");
}

TEST(ExceptionText, AnythingElseIsAnUnknownException) {
    EXPECT_EQ(platform::ExceptionText(std::make_exception_ptr(42)), "unknown exception");
    EXPECT_EQ(platform::ExceptionText(std::make_exception_ptr("a C string")), "unknown exception");
    EXPECT_EQ(platform::ExceptionText(nullptr), "unknown exception");
}

TEST(ExceptionText, TakesTheExceptionBeingHandled) {
    try {
        throw std::invalid_argument("bad page number");
    } catch (...) {
        EXPECT_EQ(platform::ExceptionText(std::current_exception()), "bad page number");
    }
}

}  // namespace
