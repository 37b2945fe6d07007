#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/Expected.h"

namespace tess {
namespace {

struct ParseError {
    std::string text;
    bool operator==(const ParseError&) const = default;
};

// A value and an error of one type: only Unexpected may make a failure of it.
using Text = Expected<std::string, std::string>;

// Values convert implicitly; errors only through Unexpected, so `return "oops";` in a function
// returning Expected<std::string, ParseError> can never become a failure by accident.
static_assert(std::is_convertible_v<const char*, Expected<std::string, ParseError>>);
static_assert(!std::is_convertible_v<ParseError, Expected<std::string, ParseError>>);
static_assert(std::is_convertible_v<Unexpected<ParseError>, Expected<int, ParseError>>);
static_assert(!std::is_copy_constructible_v<Expected<std::unique_ptr<int>, ParseError>>);

Expected<int, ParseError> parseDigit(char c) {
    if (c < '0' || c > '9') {
        return Unexpected(ParseError{std::string("not a digit: ") + c});
    }
    return c - '0';
}

TEST(ExpectedTest, ValuesAndFailuresAnswerEveryAccessorConsistently) {
    struct Case {
        char input;
        bool hasValue;
        int value;
        std::string error;
    };
    const Case cases[] = {{'0', true, 0, ""},
                          {'7', true, 7, ""},
                          {'x', false, 0, "not a digit: x"},
                          {' ', false, 0, "not a digit:  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.input));
        const auto result = parseDigit(c.input);
        EXPECT_EQ(result.has_value(), c.hasValue);
        EXPECT_EQ(static_cast<bool>(result), c.hasValue);
        EXPECT_EQ(result.value_or(-1), c.hasValue ? c.value : -1);
        if (c.hasValue) {
            EXPECT_EQ(result.value(), c.value);
            EXPECT_EQ(*result, c.value);
        } else {
            EXPECT_EQ(result.error(), ParseError{c.error});
        }
    }
}

TEST(ExpectedTest, ValueAndErrorOfTheSameTypeStayApart) {
    const Text value = std::string("fine");
    const Text failure = Unexpected(std::string("broken"));
    ASSERT_TRUE(value);
    ASSERT_FALSE(failure);
    EXPECT_EQ(*value, "fine");
    EXPECT_EQ(value->size(), 4U);
    EXPECT_EQ(failure.error(), "broken");
}

TEST(ExpectedTest, MoveOnlyValuesAndErrorsMoveOut) {
    Expected<std::unique_ptr<int>, std::unique_ptr<std::string>> value(std::make_unique<int>(5));
    std::unique_ptr<int> taken = std::move(value).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);

    Expected<std::unique_ptr<int>, std::unique_ptr<std::string>> failure(
        Unexpected(std::make_unique<std::string>("gone")));
    std::unique_ptr<std::string> reason = std::move(failure).error();
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(*reason, "gone");
}

TEST(ExpectedTest, AnErrorConvertsIntoAWiderErrorType) {
    using Failure = std::variant<ParseError, int>;
    const Expected<double, Failure> parse = Unexpected(ParseError{"bad"});
    const Expected<double, Failure> code = Unexpected(42);
    ASSERT_FALSE(parse);
    ASSERT_FALSE(code);
    EXPECT_EQ(std::get<ParseError>(parse.error()).text, "bad");
    EXPECT_EQ(std::get<int>(code.error()), 42);
}

TEST(ExpectedTest, ValuesCanBeChangedInPlace) {
    Expected<std::string, ParseError> text = std::string("ab");
    text->push_back('c');
    *text += "d";
    text.value() += "e";
    EXPECT_EQ(*text, "abcde");
    const Expected<std::string, ParseError> empty;
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

}  // namespace
}  // namespace tess
