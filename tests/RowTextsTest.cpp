// The row texts of a list in one buffer: every row reads back what was last written to it,
// whatever the order of appends, overwrites (shorter and longer) and trims, and rewriting the
// same rows again and again keeps the buffer bounded by the live texts.
#include "views/RowTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void ExpectSame(const RowTexts& rows, const std::vector<std::string>& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

TEST(RowTextsTest, ReadsBackWhatWasWritten)
{
    RowTexts rows;
    std::vector<std::string> model;
    for (const char* t : {"one", "two", "", "four \xE6\x97\xA5"}) {
        rows.Append(t);
        model.emplace_back(t);
    }
    ExpectSame(rows, model);
    // Shorter (in place), longer (moved), empty, and the same length.
    const std::pair<std::size_t, std::string> writes[] = {
        {0, "1"}, {1, "a much longer second title"}, {3, ""}, {2, "abc"}, {1, "b"}, {0, "xyz"}};
    for (const auto& [row, text] : writes) {
        rows.Set(row, text);
        model[row] = text;
        ExpectSame(rows, model);
    }
    rows.Trim(1);
    model.pop_back();
    ExpectSame(rows, model);
    rows.Append("after the trim");
    model.emplace_back("after the trim");
    ExpectSame(rows, model);
    rows.Trim(99);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.BufferBytes(), 0u);
}

TEST(RowTextsTest, RewritingKeepsTheBufferBounded)
{
    RowTexts rows;
    std::vector<std::string> model;
    for (int i = 0; i < 200; ++i) {
        model.push_back("row " + std::to_string(i));
        rows.Append(model.back());
    }
    // Each round writes every row longer than before: every text moves to the end.
    for (int round = 0; round < 30; ++round) {
        for (std::size_t i = 0; i < model.size(); ++i) {
            model[i] += "+";
            rows.Set(i, model[i]);
        }
        std::size_t live = 0;
        for (const std::string& t : model)
            live += t.size();
        EXPECT_LE(rows.BufferBytes(), 2 * live + 4096) << "round " << round;
    }
    ExpectSame(rows, model);
}

} // namespace
