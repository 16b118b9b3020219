// The work file's reader: what each form sets, what it leaves, and how it reads what does not keep to the
// format. The window's load of the same files is tested in tests/work.
#include "settings/WorkFile.h"

#include "settings/TextEncoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sstream>
#include <string>

namespace corvane::settings {
namespace {

// A value as text, "-" when the file does not set it.
template <typename T>
std::string Shown(const std::optional<T>& value)
{
    if (!value) {
        return "-";
    }
    std::ostringstream text;
    text << +*value; // the unary plus prints the 16-bit numbers as numbers
    return text.str();
}

template <typename E>
std::optional<int> Number(const std::optional<E>& value)
{
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// Media size, audio bitrate, format, unit, page, mode and mux ratio, as one line.
std::string Head(const WorkFile& work)
{
    return Shown(work.MediaSize) + " " + Shown(work.AllAudioBitrate) + " " + Shown(Number(work.Format)) + " " +
           Shown(Number(work.Unit)) + " " + Shown(work.Page) + " " + Shown(Number(work.Mode)) + " " +
           Shown(work.UserMuxRatio);
}

// Fixed mark, video bitrate, own-audio mark, audio bitrate and length of a track, as one line.
std::string Fields(const WorkFileTrack& t)
{
    return Shown(t.VideoFixed) + " " + Shown(t.VideoBitrate) + " " + Shown(t.AudioOwn) + " " + Shown(t.AudioBitrate) +
           " " + Shown(t.Length);
}

struct Case
{
    const char* name;
    std::string file;
    std::string title;
    std::string head;
    std::size_t tracks;
    std::string lastTrack; ///< the fields of the last track read, when there is one
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The case's name as a test name: its words joined by "_".
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

class ReadWorkFileTest : public ::testing::TestWithParam<Case>
{};

TEST_P(ReadWorkFileTest, SetsWhatTheFileHolds)
{
    const Case& c = GetParam();
    const WorkFile work = ReadWorkFile(c.file);
    EXPECT_EQ(work.Title, c.title);
    EXPECT_EQ(Head(work), c.head);
    ASSERT_EQ(work.Tracks.size(), c.tracks);
    if (c.tracks > 0) {
        EXPECT_EQ(Fields(work.Tracks.back()), c.lastTrack);
    }
    EXPECT_EQ(ReadWorkFileTitle(c.file), work.Title) << "the title alone reads as with the whole file";
}

std::string ManyTracks(const std::string& head, int count)
{
    std::string file = head;
    for (int t = 0; t < count; ++t) {
        file += std::to_string(t) + "=0,0,0,224," + std::to_string(t + 1) + ",0\r\n";
    }
    return file;
}

// The sectioned form sets the title and every head value but the mux ratio, whether its key stands there or
// not, and reads keys in any letter case.
INSTANTIATE_TEST_SUITE_P(
    Sectioned, ReadWorkFileTest,
    ::testing::Values(
        Case{"the format's example",
             "[HEAD]\r\nTITLE=Demo\r\nMSize=702\r\nAllAudioBit=224\r\nFormat=0\r\nByte=0\r\nFrame=0\r\nMPEG=0\r\n"
             "UserConst=1\r\nNumber=2\r\n[DATA]\r\n0=0,2035,0,224,1800,0\r\n1=1,1150,0,224,1800,0\r\n",
             "Demo", "702 224 0 0 0 0 1", 2, "1 1150 0 224 1800"},
        Case{"keys in other letter cases",
             "[head]\nTitle=Case\nmsize=650\nALLAUDIOBIT=192\nformat=1\nBYTE=1\n"
             "frame=2\nMpeg=4\nuserconst=1.25\nnumber=1\n[data]\n0=1,2000,1,96,60\n",
             "Case", "650 192 1 1 2 4 1.25", 1, "1 2000 1 96 60"},
        Case{"no keys: numbers read as 0, no ratio", "[HEAD]\r\n", "", "0 0 0 0 0 0 -", 0, ""},
        Case{"a byte-order mark", "\xEF\xBB\xBF[HEAD]\r\nTITLE=Marked\r\nMSize=650\r\n", "Marked", "650 0 0 0 0 0 -", 0,
             ""},
        Case{"halves to even, out of range held",
             "[HEAD]\r\nFormat=0.5\r\nByte=7\r\nFrame=2.5\r\nMPEG=-3\r\nUserConst=0\r\n", "", "0 0 0 1 2 0 -", 0, ""},
        Case{"a page past the last, a mode halfway", "[HEAD]\r\nFrame=9\r\nMPEG=1.5\r\nUserConst=-1\r\n", "",
             "0 0 0 0 6 2 -", 0, ""},
        Case{"values cut to their buffer length", "[HEAD]\r\nMSize=7020000000\r\nUserConst=00000000000000000025\r\n",
             "", "7.02e+08 0 0 0 0 0 2", 0, ""},
        Case{"a ratio that is no number", "[HEAD]\r\nUserConst=abc\r\n", "", "0 0 0 0 0 0 -", 0, ""},
        Case{"count missing: keys that follow each other",
             "[HEAD]\r\n[DATA]\r\n0=0,0,0,224,10\r\n1=0,0,0,224,20\r\n3=x\r\n", "", "0 0 0 0 0 0 -", 2, "0 0 0 224 20"},
        Case{"count not a number", "[HEAD]\r\nNumber=two\r\n[DATA]\r\n0=0,0,0,224,10\r\n", "", "0 0 0 0 0 0 -", 1,
             "0 0 0 224 10"},
        Case{"count rounded", "[HEAD]\r\nNumber=1.5\r\n[DATA]\r\n0=0\r\n1=1\r\n2=0\r\n", "", "0 0 0 0 0 0 -", 2,
             "1 - - - -"},
        Case{"count past 70", ManyTracks("[HEAD]\r\nNumber=500\r\n[DATA]\r\n", 80), "", "0 0 0 0 0 0 -", 70,
             "0 0 0 224 70"},
        Case{"negative count", "[HEAD]\r\nNumber=-4\r\n[DATA]\r\n0=0,0,0,224,10\r\n", "", "0 0 0 0 0 0 -", 0, ""},
        Case{"a counted track without its key sets only the fixed mark", "[HEAD]\r\nNumber=1\r\n", "", "0 0 0 0 0 0 -",
             1, "0 - - - -"},
        Case{"a short track value sets the fields it has", "[HEAD]\r\nNumber=1\r\n[DATA]\r\n0=1,1800\r\n", "",
             "0 0 0 0 0 0 -", 1, "1 1800 - - -"},
        Case{"track values out of range", "[HEAD]\r\nNumber=1\r\n[DATA]\r\n0=7,2500.5,-3,1e9,1e99\r\n", "",
             "0 0 0 0 0 0 -", 1, "1 2500 0 0 0"},
        Case{"floats held to the float range",
             "[HEAD]\r\nNumber=1\r\n[DATA]\r\n0=0,0,0," + std::string(40, '9') + ",-" + std::string(39, '9') + "\r\n",
             "", "0 0 0 0 0 0 -", 1, "0 0 0 3.40282e+38 -3.40282e+38"}),
    CaseName);

// The older form: the title line, then head and track lines after their markers.
INSTANTIATE_TEST_SUITE_P(
    Older, ReadWorkFileTest,
    ::testing::Values(
        Case{"title only", "Old title\r\n", "Old title", "- - - - - - -", 0, ""},
        Case{"empty first line", "\r\n[HEAD]\r\n650\r\n", "", "650 - - - - 0 -", 0, ""},
        Case{"nothing at all", "", "", "- - - - - - -", 0, ""},
        Case{"five head fields: mode VCD", "T\r\n[HEAD]\r\n650,192,1,1,2\r\n", "T", "650 192 1 1 2 0 -", 0, ""},
        Case{"two head fields, after a skipped line", "T\r\nskipped\r\n[HEAD]\r\n650,192\r\n", "T", "650 192 - - - 0 -",
             0, ""},
        Case{"six fields, LF only, held to range", "T\n[HEAD]\n650,192,3,-1,8,4.5\n", "T", "650 192 1 0 6 4 -", 0, ""},
        Case{"an empty head line only resets the mode", "T\r\n[HEAD]\r\n650,192,0,0,0,2\r\n\r\n", "T",
             "650 192 0 0 0 0 -", 0, ""},
        Case{"markers match exactly", "T\r\n[head]\r\n650\r\n[HEAD] \r\n700\r\n", "T", "- - - - - - -", 0, ""},
        Case{"tracks run on across sections",
             "T\r\n[DATA]\r\n0,0,0,224,100,0\r\n[HEAD]\r\n702,224,0,0,0,1\r\n[DATA]\r\n1,1500,1,128,200,0\r\n", "T",
             "702 224 0 0 0 1 -", 2, "1 1500 1 128 200"},
        Case{"an empty track line sets the fixed mark", "T\r\n[DATA]\r\n1\r\n\r\n", "T", "- - - - - - -", 2,
             "0 - - - -"},
        Case{"tracks past the 70th", "T\r\n" + ManyTracks("[DATA]\r\n", 75), "T", "- - - - - - -", 70, "0 0 0 224 70"},
        Case{"a code page 932 title", "\x98\x41\x91\xB1\r\n[HEAD]\r\n702\r\n", "連続", "702 - - - - 0 -", 0, ""}),
    CaseName);

TEST(WorkFile, ApplyToLeavesWhatTheFileDoesNotSet)
{
    core::PlanState plan;
    plan.MediaSize = 4482;
    plan.Format = core::MediaFormat::HDD;
    plan.Page = 3;
    plan.UserMuxRatio = 1.25;
    plan.Tracks[0] = {1, 2000, 1, 96, 60, 5};
    plan.Tracks[1].Length = 30;
    ReadWorkFile("T\r\n[HEAD]\r\n650,192\r\n[DATA]\r\n0,1500\r\n").ApplyTo(plan);
    EXPECT_EQ(plan.MediaSize, 650);
    EXPECT_EQ(plan.AllAudioBitrate, 192);
    EXPECT_EQ(plan.Format, core::MediaFormat::HDD);
    EXPECT_EQ(plan.Page, 3);
    EXPECT_EQ(plan.Mode, core::MpegMode::VCD);
    EXPECT_EQ(plan.UserMuxRatio, 1.25);
    EXPECT_EQ(plan.Tracks[0].VideoFixed, 0.0f);
    EXPECT_EQ(plan.Tracks[0].VideoBitrate, 1500);
    EXPECT_EQ(plan.Tracks[0].AudioOwn, 1);
    EXPECT_EQ(plan.Tracks[0].Length, 60.0f);
    EXPECT_EQ(plan.Tracks[0].SizeMB, 5.0f);
    EXPECT_EQ(plan.Tracks[1].Length, 30.0f);

    ReadWorkFile("[HEAD]\r\nUserConst=2\r\n").ApplyTo(plan);
    EXPECT_EQ(plan.UserMuxRatio, 2);
    // A sectioned file sets its head values, standing there or not.
    EXPECT_EQ(plan.MediaSize, 0);
    EXPECT_EQ(plan.Format, core::MediaFormat::VideoCD);
    EXPECT_EQ(plan.Page, 0);
}

// A title is read in its own line's encoding and, in the sectioned form, cut to 199 stored bytes.
TEST(WorkFile, TitlesInEitherEncoding)
{
    std::string title;
    for (int i = 0; i < 120; ++i) {
        title += "題";
    }
    const auto cp932 = EncodeCp932(title);
    ASSERT_TRUE(cp932.has_value());
    EXPECT_EQ(ReadWorkFile("[HEAD]\r\nTITLE=" + *cp932 + "\r\n").Title, title.substr(0, 99 * 3));
    EXPECT_EQ(ReadWorkFile("[HEAD]\r\nTITLE=" + title + "\r\n").Title, title.substr(0, 66 * 3));
    EXPECT_EQ(ReadWorkFile(*cp932 + "\r\n").Title, title) << "the older form's title line is not cut";
}

} // namespace
} // namespace corvane::settings
