/*
 * Checks how MilkdropCompatibility rewrites preset text and reads preset files. normalizedText
 * takes the whole text, keeps plain lines first, and merges each family of numbered code lines
 * into one line. That merged line is sorted by number, joined with semicolons, stripped of
 * comments and of L suffixes on numbers. normalizedText returns no value when there is nothing to
 * rewrite. normalizedData wraps it for a file and reports a read problem as "file name: reason"
 * instead of text. Table tests run every case under SCOPED_TRACE, so a failure names the case that
 * broke.
 */
#include "renderer/projectm/MilkdropCompatibility.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "projectm4/PresetFiles.h"

namespace tess {
namespace {

// Joins parts with "\n" between them and none at the end, so {"a", "b"} gives "a\nb" and {""}
// gives the empty text used by the "empty file" case.
std::string lines(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i > 0 ? "\n" : "") + parts[i];
    }
    return out;
}

TEST(MilkdropCompatibility, RewritesNumberedSections) {
    struct Case {
        const char* name;
        std::vector<std::string> input;
        // No value means normalizedText must return no value at all, not an empty string.
        std::optional<std::vector<std::string>> expected;
    };
    // Worked case: "per_frame_2=b=2", "per_frame_1=a=1", "zoom=1.0" keeps "zoom=1.0" first, then
    // gives one per_frame line with codes in number order 1, 2, each ending in ";". Merged lines
    // carry the number 1 whatever numbers they came from, as "wave_0_per_point3" shows. A line
    // whose number overflows 64 bits is left as a plain line.
    const std::vector<Case> cases = {
        {"sorted by number, plain lines first",
         {"per_frame_2=b=2", "per_frame_1=a=1", "zoom=1.0"},
         std::vector<std::string>{"zoom=1.0", "per_frame_1=a=1;b=2;"}},
        {"no semicolon while parentheses are open",
         {"per_frame_1=x = sin(time", "per_frame_2=*2);"},
         std::vector<std::string>{"per_frame_1=x = sin(time*2);"}},
        {"upper-case suffix",
         {"per_pixel_1=zoom = 1.5L;"},
         std::vector<std::string>{"per_pixel_1=zoom = 1.5;"}},
        {"lower-case suffix",
         {"per_frame_1=a = 2l + b"},
         std::vector<std::string>{"per_frame_1=a = 2 + b;"}},
        {"suffix must end a word",
         {"per_frame_1=a = 5lx"},
         std::vector<std::string>{"per_frame_1=a = 5lx;"}},
        {"digits inside a name are not a number",
         {"per_frame_1=x1l = 2; y = x1l*3L"},
         std::vector<std::string>{"per_frame_1=x1l = 2; y = x1l*3;"}},
        {"number starting with a point",
         {"per_frame_1=a = .5L"},
         std::vector<std::string>{"per_frame_1=a = .5;"}},
        {"trailing comment dropped",
         {"per_frame_1=a=1; // note"},
         std::vector<std::string>{"per_frame_1=a=1;"}},
        {"two sections in string order",
         {"per_frame_init_1=q1=0", "per_frame_1=q2=1"},
         std::vector<std::string>{"per_frame_1=q2=1;", "per_frame_init_1=q1=0;"}},
        {"wave and shape prefixes",
         {"wave_0_per_point3=x=0", "shape_1_init2=y=0"},
         std::vector<std::string>{"shape_1_init1=y=0;", "wave_0_per_point1=x=0;"}},
        {"wave per-frame keeps its number apart",
         {"wave_0_per_frame12=r=1", "wave_0_per_frame2=g=1"},
         std::vector<std::string>{"wave_0_per_frame1=g=1;r=1;"}},
        {"empty section still yields its line",
         {"per_frame_1=// only a comment"},
         std::vector<std::string>{"per_frame_1="}},
        {"empty codes are skipped",
         {"per_frame_1=a=1", "per_frame_2=", "per_frame_3=b=2"},
         std::vector<std::string>{"per_frame_1=a=1;b=2;"}},
        {"equal numbers keep file order",
         {"per_frame_1=a=1", "per_frame_1=b=2"},
         std::vector<std::string>{"per_frame_1=a=1;b=2;"}},
        {"no semicolon before an operator line",
         {"per_frame_1=a = 1", "per_frame_2=+ 2"},
         std::vector<std::string>{"per_frame_1=a = 1+ 2;"}},
        {"key padded with spaces and tabs",
         {" \tper_frame_1 =a=1"},
         std::vector<std::string>{"per_frame_1=a=1;"}},
        {"number too large for 64 bits stays as it is",
         {"per_frame_99999999999999999999=a=1", "per_frame_1=b=1"},
         std::vector<std::string>{"per_frame_99999999999999999999=a=1", "per_frame_1=b=1;"}},
        {"patterns are case-sensitive", {"PER_FRAME_1=a=1", "zoom=1.0"}, std::nullopt},
        {"no numbered line", {"zoom=1.0", "decay=0.98"}, std::nullopt},
        {"empty file", {""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = MilkdropCompatibility::normalizedText(lines(c.input));
        // Asserting first stops the case before *result is read when normalizedText returned
        // nothing.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(*result, lines(*c.expected));
        }
    }
}

TEST(MilkdropCompatibility, LineSeparators) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // Trace of the first case: CR and LF each end a line, so the input splits into "zoom=1", "",
    // "per_frame_1=a=1", "", "". The four plain pieces are kept in order ahead of the merged line,
    // which gives the three blank lines in the expected text.
    const std::vector<Case> cases = {
        {"carriage return and line feed leave an empty line", "zoom=1\r\nper_frame_1=a=1\r\n",
         "zoom=1\n\n\n\nper_frame_1=a=1;"},
        {"carriage return alone", "zoom=1\rper_frame_1=a=1", "zoom=1\nper_frame_1=a=1;"},
        {"unicode line separator", "zoom=1\xE2\x80\xA8per_frame_1=a=1", "zoom=1\nper_frame_1=a=1;"},
        {"next-line character", "zoom=1\xC2\x85per_frame_1=a=1", "zoom=1\nper_frame_1=a=1;"},
        {"no-break space trimmed from code",
         "per_frame_1=\xC2\xA0"
         "a=1\xC2\xA0",
         "per_frame_1=a=1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional result is compared straight to a string, so a missing value fails the check
        // too.
        EXPECT_EQ(MilkdropCompatibility::normalizedText(c.input), c.expected);
    }
}

TEST(MilkdropCompatibility, Latin1TextSurvives) {
    // "é" and "ü" as single ISO Latin-1 bytes, which is not valid UTF-8.
    const std::string input = "name=Caf\xE9\nper_frame_1=a=1; // gr\xFC\xDF";
    // The lone Latin-1 byte in the name comes back as its two-byte UTF-8 form. The comment holding
    // the other non-UTF-8 bytes is dropped with the rest of the trailing comment.
    EXPECT_EQ(MilkdropCompatibility::normalizedText(input), "name=Caf\xC3\xA9\nper_frame_1=a=1;");
    // Valid UTF-8 is kept as it is.
    EXPECT_EQ(MilkdropCompatibility::normalizedText("name=Caf\xC3\xA9\nper_frame_1=a=1"),
              "name=Caf\xC3\xA9\nper_frame_1=a=1;");
}

TEST(MilkdropCompatibility, ReadsFilesAndReportsUnreadableOnes) {
    testing::TempFolder folder;
    const auto preset = folder.path() / "split.milk";
    // The trailing newline leaves an empty plain line after "[preset00]", hence "\n\n" in the
    // expected text, and "2l" loses its suffix.
    testing::writeText(preset, "[preset00]\nper_frame_1=a=1\nper_frame_2=b=2l\n");
    const auto read = MilkdropCompatibility::normalizedData(preset);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.text, "[preset00]\n\nper_frame_1=a=1;b=2;");

    const auto plain = folder.path() / "plain.milk";
    testing::writeText(plain, "[preset00]\nzoom=1\n");
    // A file with no numbered line yields neither text nor error: there is nothing to rewrite, and
    // that is not a failure.
    EXPECT_FALSE(MilkdropCompatibility::normalizedData(plain).text);
    EXPECT_FALSE(MilkdropCompatibility::normalizedData(plain).error);

    const auto missing = MilkdropCompatibility::normalizedData(folder.path() / "missing.milk");
    EXPECT_FALSE(missing.text);
    // The error names only the file, not its folder, followed by the system's reason.
    EXPECT_EQ(missing.error, "missing.milk: No such file or directory");
    const auto directory = MilkdropCompatibility::normalizedData(folder.path());
    EXPECT_TRUE(directory.error);

    const auto large = folder.path() / "large.milk";
    // One code line plus kMaxPresetBytes spaces puts the file over the limit by the length of that
    // first line.
    testing::writeText(
        large, "per_frame_1=a=1\n" + std::string(MilkdropCompatibility::kMaxPresetBytes, ' '));
    EXPECT_EQ(MilkdropCompatibility::normalizedData(large).error, "large.milk: File too large");
}

// A pipe or a device in a preset's place is refused at once: nothing waits for a writer or reads
// without end on the thread that draws.
TEST(MilkdropCompatibility, RefusesPipesAndDevicesWithoutWaiting) {
    testing::TempFolder folder;
    const auto pipe = folder.path() / "pipe.milk";
    // A named pipe has no writer, so a reader that opened it and waited would block for good.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {pipe, "pipe.milk: Not a regular file"},
        {"/dev/zero", "zero: Not a regular file"},
    };
    for (const auto& c : cases) {
        // The read runs on its own thread so that a blocking open or read cannot hang the test
        // thread itself.
        auto read = std::async(std::launch::async,
                               [&c] { return MilkdropCompatibility::normalizedData(c.file); });
        if (read.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // Let a reader stuck on the pipe finish, so that the test can end.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            FAIL() << c.file << " was not refused in time";
        }
        const auto result = read.get();
        EXPECT_FALSE(result.text) << c.file;
        // The device's error also uses only its file name, "zero".
        EXPECT_EQ(result.error, c.error) << c.file;
    }
}

}  // namespace
}  // namespace tess
