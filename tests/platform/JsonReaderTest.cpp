#include "platform/JsonReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tess::JsonReader;
using Status = tess::JsonReadResult::Status;

std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "{\"k\":";
    }
    text += "1";
    text.append(static_cast<std::size_t>(depth), '}');
    return text;
}

// An array of `count` arrays holding an empty array: long, but never deeper than 3.
std::string siblings(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        list += i == 0 ? "[[]]" : ",[[]]";
    }
    return list + "]";
}

TEST(JsonReader, RefusesNestingPastTheLimitBeforeParsing) {
    const int limit = JsonReader::kMaxDepth;
    const struct {
        const char* name;
        std::string text;
        Status status;
    } cases[] = {
        {"arrays at the limit", nested(limit), Status::ok},
        {"arrays one past the limit", nested(limit + 1), Status::tooDeep},
        {"objects at the limit", nestedObjects(limit), Status::ok},
        {"objects one past the limit", nestedObjects(limit + 1), Status::tooDeep},
        // Large enough to overflow the stack of any recursive copy or write.
        {"a million arrays", nested(1'000'000), Status::tooDeep},
        {"a million unclosed arrays", std::string(1'000'000, '['), Status::tooDeep},
        {"many shallow siblings", siblings(50'000), Status::ok},
        {"brackets inside strings do not nest", "[\"" + std::string(1000, '[') + "\"]", Status::ok},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '{') + "\"]",
         Status::ok},
    };
    for (const auto& c : cases) {
        const auto read = JsonReader::parse(c.text);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.document.has_value(), c.status == Status::ok) << c.name;
        EXPECT_EQ(read.error.empty(), c.status == Status::ok) << c.name;
    }
}

TEST(JsonReader, ANulByteRefusesTheDocumentWhereverItIs) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"after the document", std::string("{\"a\":1}\0{\"b\":2}", 15)},
        {"between members", std::string("{\"a\":1,\0\"b\":2}", 14)},
        {"inside a string", std::string("{\"a\":\"x\0y\"}", 11)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonReader::parse(c.text).status, Status::malformed) << c.name;
    }
    // Escaped, a NUL is an ordinary character of a string.
    const auto escaped = JsonReader::parse(R"({"a":"x\u0000y"})");
    ASSERT_TRUE(escaped.ok());
    EXPECT_EQ((*escaped.document)["a"].get<std::string>(), std::string("x\0y", 3));
}

TEST(JsonReader, NumbersPastADoubleAreRefusedOrStoodInFor) {
    JsonReader::Options replacing;
    replacing.positiveOverflow = "\"big\"";
    replacing.negativeOverflow = "\"-big\"";
    const struct {
        const char* name;
        std::string number;
        Status strict;
        json replaced;  // the value under "n" when replacing
    } cases[] = {
        {"1e400", "1e400", Status::malformed, "big"},
        {"-1E+400", "-1E+400", Status::malformed, "-big"},
        {"a fraction with a huge exponent", "0.5e99999999999999999999", Status::malformed, "big"},
        {"400 digits", std::string(400, '9'), Status::malformed, "big"},
        {"the largest double", "1.7976931348623157e308", Status::ok, 1.7976931348623157e308},
        {"too small reads as zero", "1e-400", Status::ok, 0.0},
        {"a tiny fraction with a small exponent", "0.000001e-330", Status::ok, 0.0},
        {"an ordinary number", "-12.5e2", Status::ok, -1250.0},
    };
    for (const auto& c : cases) {
        const std::string text = "{\"n\":" + c.number + ",\"keep\":[1,\"1e400\"]}";
        EXPECT_EQ(JsonReader::parse(text).status, c.strict) << c.name;
        const auto read = JsonReader::parse(text, replacing);
        ASSERT_TRUE(read.ok()) << c.name;
        EXPECT_EQ((*read.document)["n"], c.replaced) << c.name;
        EXPECT_EQ((*read.document)["keep"], json::parse(R"([1, "1e400"])")) << c.name;
    }
    // A stand-in never makes a damaged number whole.
    EXPECT_EQ(JsonReader::parse("[1e400-5]", replacing).status, Status::malformed);
    EXPECT_EQ(JsonReader::parse("[01e400]", replacing).status, Status::malformed);
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class JsonReaderFiles : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tess-json-reader-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(JsonReaderFiles, ReadsOnlyRegularFilesWithinTheirLimit) {
    const fs::path good = folder_ / "good.json";
    std::ofstream(good) << R"({"a": [1, 2]})";
    const fs::path deep = folder_ / "deep.json";
    std::ofstream(deep) << nested(100'000);
    const fs::path pipe = folder_ / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    const struct {
        const char* name;
        fs::path file;
        std::uintmax_t limit;
        Status status;
    } cases[] = {
        {"good", good, 1000, Status::ok},
        {"over the limit", good, 5, Status::tooLarge},
        {"deep", deep, 1 << 20, Status::tooDeep},
        {"missing", folder_ / "missing.json", 1000, Status::missing},
        {"a folder", folder_, 1000, Status::unreadable},
        // Opening a pipe for reading waits for a writer unless it is refused first.
        {"a pipe", pipe, 1000, Status::unreadable},
        {"a device", "/dev/zero", 1000, Status::unreadable},
    };
    for (const auto& c : cases) {
        // The work a read does, in CPU time: a busy machine stretches the wall clock, not this.
        const double start = threadCpuSeconds();
        const auto read = JsonReader::readFile(c.file, c.limit);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.error.empty(), c.status == Status::ok) << c.name;
        EXPECT_LT(threadCpuSeconds() - start, 5.0) << c.name;
    }
}

}  // namespace
