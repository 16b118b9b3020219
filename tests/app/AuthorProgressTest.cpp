/*
 * Tests the two-line progress display shown while a set of files is encoded. AuthorProgress is
 * built from each file's length in seconds, whether the output is a terminal, and its width. It is
 * then driven by StartFile, Update (an ffmpeg progress block plus the current time) and
 * FinishFile; the last two return the bytes to write. The cases read the file and set lines
 * directly, replay the returned bytes on an emulated Screen to check redrawing in place, and check
 * redraw throttling, silence without a terminal, names cut to width and the ffmpeg warning note.
 */
#include "app/AuthorProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using cli::AuthorProgress;

// Fills only the two fields the display reads; every other field of the block keeps its default.
disc::FfmpegProgressBlock Block(std::optional<double> outSeconds, std::optional<double> speed)
{
    disc::FfmpegProgressBlock block;
    block.outSeconds = outSeconds;
    block.speed = speed;
    return block;
}

// A terminal's screen as the bytes written to it leave it: text, carriage return, line feed (with the
// terminal's usual carriage return), and the cursor-up and erase sequences the display uses. Any other
// escape fails the test.
class Screen
{
public:
    void Write(const std::string& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\r') {
                m_column = 0;
            } else if (c == '\n') {
                ++m_row;
                m_column = 0;
            } else if (c == '\x1b') {
                // An escape must be ESC, '[', optional decimal digits and a one-letter command; a
                // failed ASSERT returns from Write, so the rest of the bytes are dropped.
                ASSERT_LT(i + 2, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                std::size_t end = i + 2;
                int count = 0;
                // With no digits the count stays 0.
                while (bytes[end] >= '0' && bytes[end] <= '9') {
                    count = count * 10 + (bytes[end++] - '0');
                }
                Escape(bytes[end], count);
                // Skips past the command letter, which the loop's ++i then steps over.
                i = end;
            } else {
                // Writing past the end of the line pads the gap with spaces, as a terminal shows
                // an untouched cell.
                Line().resize(std::max(Line().size(), m_column + 1), ' ');
                Line()[m_column++] = c;
            }
        }
    }

    // The lines with text, and where the cursor is.
    std::vector<std::string> Lines() const
    {
        // Moving the cursor down creates empty rows; trimming them keeps the comparison to lines
        // that hold text.
        std::vector<std::string> lines = m_lines;
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        return lines;
    }
    std::size_t Row() const { return m_row; }

private:
    std::string& Line()
    {
        // Grows the rows on demand, so writing on a row below the last one creates it.
        if (m_lines.size() <= m_row) {
            m_lines.resize(m_row + 1);
        }
        return m_lines[m_row];
    }

    void Escape(char command, int count)
    {
        switch (command) {
        case 'A':
            // Moving above the top row would wrap the unsigned row, so it fails the test instead.
            ASSERT_GE(m_row, static_cast<std::size_t>(count));
            m_row -= static_cast<std::size_t>(count);
            break;
        case 'K':
            // Erases from the cursor to the end of this line only.
            Line().resize(std::min(Line().size(), m_column));
            break;
        case 'J':
            Line().resize(std::min(Line().size(), m_column));
            // Erases to the end of the screen: this line from the cursor, and every row below it.
            m_lines.resize(std::min(m_lines.size(), m_row + 1));
            break;
        default:
            FAIL() << "an escape sequence the display should not use: " << command;
        }
    }

    std::vector<std::string> m_lines;
    std::size_t m_row = 0;
    std::size_t m_column = 0;
};

// Four files of 60, 100, 40 and 50 s; the first took 25 s to encode (2.4 times faster than playing).
AuthorProgress SecondFileUnderWay(bool terminal, int columns, const std::string& name)
{
    // File 0 runs from 100 to 125 s: 60 s of film in 25 s, the 2.4x that the set's speed starts
    // from.
    AuthorProgress progress({60, 100, 40, 50}, terminal, columns);
    progress.StartFile(0, "c1.mkv", 100);
    (void)progress.Update(Block(30, 2.4), 112.5); // the live lines are looked at, not written
    (void)progress.FinishFile(125);               // likewise
    // Starting the second file at 125 is what the cases' `now` values count from.
    progress.StartFile(1, name, 125);
    return progress;
}

TEST(AuthorProgress, LinesOfTheFileAndTheSet)
{
    struct Case
    {
        std::optional<double> outSeconds;
        std::optional<double> speed;
        double now;
        const char* fileLine;
        const char* setLine;
    };
    // Worked through the second case: the file has 37 of 100 s, so 37 %. The set has 60 + 37 = 97
    // of 250 s, 38.8 %, which is cut to 38. 97 s in the 40 s since 100 is 2.425x, and 153 / 2.425
    // ≈ 63 s gives 1:03. In the first case 60 s were encoded in 26 s, and 190 s left gives about
    // 82 s, so 1:22. Percents are cut down while times are rounded, as 3.79 s showing as 0:04
    // shows.
    const Case cases[] = {
        // ffmpeg knows nothing yet: no speed, no time left; the set's speed is the first file's.
        {std::nullopt, std::nullopt, 126, "2/4 c2.mkv  0 %", "set 1/4 done  24 %  1:22 left"},
        // 37 s of 100 at 2.4x: 63 s of playing left, 26 s to wait; the set has 153 s of 250 left, and
        // 97 s were encoded in 40 s.
        {37, 2.4, 140, "2/4 c2.mkv  37 %  2.4x  0:26 left", "set 1/4 done  38 %  1:03 left"},
        {99.5, 0.05, 160, "2/4 c2.mkv  99 %  0.05x  0:10 left", "set 1/4 done  63 %  0:34 left"},
        {50, 13.2, 200, "2/4 c2.mkv  50 %  13x  0:04 left", "set 1/4 done  44 %  2:07 left"},
    };
    for (const Case& c : cases) {
        // A fresh display for each case, so no earlier Update's redraw time or speed carries over.
        AuthorProgress progress = SecondFileUnderWay(true, 80, "c2.mkv");
        (void)progress.Update(Block(c.outSeconds, c.speed), c.now); // the lines are read below
        EXPECT_EQ(progress.FileLine(), c.fileLine);
        EXPECT_EQ(progress.SetLine(), c.setLine);
    }
}

TEST(AuthorProgress, AFileEncodedAgainCountsAsNotDoneUntilItIs)
{
    AuthorProgress progress({60, 40}, true, 80);
    for (std::size_t i = 0; i < 2; ++i) {
        progress.StartFile(i, "c.mkv", 10.0 * static_cast<double>(i));
        (void)progress.FinishFile(10.0 * static_cast<double>(i + 1)); // nothing was drawn
    }
    progress.StartFile(1, "c.mkv", 20);
    (void)progress.Update(Block(10, 5), 22); // the lines are read below
    // Encoding file 1 again puts its first finish aside: the set counts 60 s done plus 10 of 40 s,
    // 70 of 100, and only one file done.
    EXPECT_EQ(progress.SetLine(), "set 1/2 done  70 %  0:06 left");
}

TEST(AuthorProgress, TheSetsTimeLeftWaitsForAFewSecondsOfEncoding)
{
    AuthorProgress progress({60, 40}, true, 80);
    progress.StartFile(0, "c1.mkv", 0);
    (void)progress.Update(Block(1.5, 15), 0.1); // the lines are read below
    // 1.5 s of 100 after 0.1 s shows 1 % and no time left yet.
    EXPECT_EQ(progress.SetLine(), "set 0/2 done  1 %");
    (void)progress.Update(Block(30, 15), 2); // likewise
    // After 2 s, 30 s encoded is 15x, so the 70 s left take 4.67 s, shown as 0:05.
    EXPECT_EQ(progress.SetLine(), "set 0/2 done  30 %  0:05 left");
}

TEST(AuthorProgress, LongNamesAreCutToTheTerminalsWidth)
{
    const std::string name = "a film with a very long name, part 07.mkv";
    for (const int columns : {80, 50, 40, 20, 8}) {
        AuthorProgress progress = SecondFileUnderWay(true, columns, name);
        (void)progress.Update(Block(37, 2.4), 140); // the lines are read below
        const std::string line = progress.FileLine();
        // Strictly narrower than the terminal, for both lines and at every width, down to 8
        // columns.
        EXPECT_LT(cli::TextColumns(line), columns) << line;
        EXPECT_LT(cli::TextColumns(progress.SetLine()), columns) << progress.SetLine();
        // At 50 columns or more, both the name's start and its end survive the cut, along with
        // every figure.
        if (columns >= 50) {
            EXPECT_EQ(line.substr(0, 10), "2/4 a film") << line;
            EXPECT_NE(line.find("07.mkv  37 %  2.4x  0:26 left"), std::string::npos) << line;
        }
    }
}

TEST(CutToColumns, KeepsTheStartAndTheEndOfWhatIsCut)
{
    struct Case
    {
        const char* text;
        int columns;
        const char* cut;
    };
    // The cut keeps the start, then "...", then the end: 6 + 3 + 3 = 12 columns. The wide cases
    // keep four wide characters (8 columns) plus "..." and ".mpg", which is 15. At 16 columns one
    // more wide character would make 17, so the result is the same. When there is no room for the
    // ellipsis, only the first whole characters that fit are kept.
    const Case cases[] = {
        {"short.mkv", 9, "short.mkv"},
        {"abcdefghijklmnop.mkv", 12, "abcdef...mkv"},
        // Wide characters take two columns, and none is cut in half.
        {"ディスクの名前がとても長い.mpg", 15, "ディスク....mpg"},
        {"ディスクの名前がとても長い.mpg", 16, "ディスク....mpg"},
        {"ディスク", 3, "デ"},
        {"abcdefgh", 4, "abcd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::CutToColumns(c.text, c.columns), c.cut) << c.text << " in " << c.columns;
        EXPECT_LE(cli::TextColumns(cli::CutToColumns(c.text, c.columns)), c.columns);
    }
}

TEST(AuthorProgress, RedrawsInPlaceWithoutAStaleTail)
{
    Screen screen;
    screen.Write("encoding 2/4 ...\n");
    AuthorProgress progress = SecondFileUnderWay(true, 80, "a rather long name.mkv");
    // The live lines go below the text already on screen, which the display must not overwrite.
    screen.Write(progress.Update(Block(37, 2.4), 140));
    // A shorter state: ffmpeg no longer knows the speed.
    screen.Write(progress.Update(Block(38, std::nullopt), 141));
    // The shorter second state must leave no characters of the longer first one behind.
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{"encoding 2/4 ...", progress.FileLine(), progress.SetLine()}));
    EXPECT_EQ(progress.FileLine(), "2/4 a rather long name.mkv  38 %");
    // Rows 0 to 2 hold the text and the two live lines, and the cursor waits on row 3, so the next
    // write starts below them.
    EXPECT_EQ(screen.Row(), 3U) << "the cursor stays below the live lines";

    // The finished file's line replaces the live lines.
    screen.Write(progress.FinishFile(150));
    screen.Write("encoded c2.mpg\n");
    // After FinishFile the live lines are gone and the cursor is back on row 1, so the next line
    // the caller writes takes their place.
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{"encoding 2/4 ...", "encoded c2.mpg"}));
}

TEST(AuthorProgress, RedrawsAFewTimesASecondAtMost)
{
    AuthorProgress progress = SecondFileUnderWay(true, 80, "c2.mkv");
    EXPECT_FALSE(progress.Update(Block(1, 2), 130).empty());
    // Only 0.1 s after the last redraw, Update returns nothing.
    EXPECT_TRUE(progress.Update(Block(2, 2), 130.1).empty());
    // The interval counts from the last redraw at 130, which 130.1 + kRedrawSeconds is past.
    EXPECT_FALSE(progress.Update(Block(3, 2), 130.1 + AuthorProgress::kRedrawSeconds).empty());
}

TEST(AuthorProgress, WithoutATerminalNothingIsWrittenWhileAFileEncodes)
{
    AuthorProgress progress({60, 100}, false, 80);
    progress.StartFile(0, "c1.mkv", 0);
    std::string written;
    for (int second = 1; second <= 60; ++second) {
        written += progress.Update(Block(second, 2), second / 2.0);
    }
    // Even the block that marks ffmpeg's end, and FinishFile, write nothing without a terminal.
    auto ended = Block(60, 2);
    ended.ended = true;
    written += progress.Update(ended, 30);
    written += progress.FinishFile(30);
    EXPECT_EQ(written, "");
}

TEST(FfmpegWarningNote, NamesEachKindOfWarningThatOccurred)
{
    const std::string underflows =
        " muxer buffer underflow(s): the rate is more than the disc's mux rate carries, a player may stall";
    struct Case
    {
        int rateControl;
        int muxerUnderflow;
        std::string note;
    };
    // Each kind with a nonzero count gets its own part, joined by ", "; with both counts at zero
    // the note is empty.
    const Case cases[] = {
        {0, 0, ""},
        {3, 0, "rate control missed its target in 3 picture(s)"},
        {0, 2215, "2215" + underflows},
        {2, 26894, "rate control missed its target in 2 picture(s), 26894" + underflows},
    };
    for (const Case& c : cases) {
        disc::FfmpegWarningCount warnings;
        warnings.rateControl = c.rateControl;
        warnings.muxerUnderflow = c.muxerUnderflow;
        EXPECT_EQ(cli::FfmpegWarningNote(warnings), c.note) << c.rateControl << " " << c.muxerUnderflow;
    }
}

} // namespace
} // namespace corvane
