// SPDX-License-Identifier: MIT
#include "base/padded_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace quorvia {
namespace {

namespace fs = std::filesystem;

class PaddedTextFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorvia-padded-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir_;
};

// Some text of the given length whose every byte is non-zero, so stray zeros show.
std::string textOf(std::size_t size) {
    std::string text(size, 'x');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

void expectTextThenZeros(const PaddedText& padded, const std::string& text) {
    EXPECT_EQ(padded.view(), text);
    ASSERT_EQ(padded.padding().size(), PaddedText::Padding);
    EXPECT_EQ(padded.padding(), std::string(PaddedText::Padding, '\0'));
}

// Sizes around page ends matter most: the end of a page-sized or nearly page-sized file leaves
// no room for the padding in its last page; past 2 MB the room starts on a huge-page boundary.
TEST_F(PaddedTextFile, ReadsEveryByteAndPadsWithZerosWhateverTheSize) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t large = std::size_t{2} << 20;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, page - PaddedText::Padding / 2, page, 3 * page + 1, large,
          large + page - 1, large + page - PaddedText::Padding,
          large + page - PaddedText::Padding + 1}) {
        SCOPED_TRACE(size);
        const std::string text = textOf(size);
        const auto read = PaddedText::readFile(write("doc.quorvia", text));
        ASSERT_TRUE(read.has_value()) << read.error();
        expectTextThenZeros(*read, text);
        expectTextThenZeros(PaddedText::copyOf(text), text);
    }
}

TEST_F(PaddedTextFile, AMovedTextKeepsItsBytesAndTheSourceBecomesEmpty) {
    const std::string text = textOf(5000);
    PaddedText first = PaddedText::copyOf(text);
    PaddedText second = std::move(first);
    expectTextThenZeros(second, text);
    expectTextThenZeros(first, ""); // NOLINT(bugprone-use-after-move): moved-from is empty
    first = std::move(second);
    expectTextThenZeros(first, text);
}

TEST_F(PaddedTextFile, AFileThatCannotBeReadGivesTheSystemsReason) {
    const auto missing = PaddedText::readFile((dir_ / "missing.quorvia").string());
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(missing.error().empty());

    const auto directory = PaddedText::readFile(dir_.string());
    ASSERT_FALSE(directory.has_value());
    EXPECT_FALSE(directory.error().empty());
}

} // namespace
} // namespace quorvia
