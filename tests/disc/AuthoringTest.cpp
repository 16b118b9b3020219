/*
 * Tests how disc tools are called and how the dvdauthor XML is written. VolumeLabel turns a title
 * into an upper-case label of at most 32 characters, with a fallback when nothing remains.
 * VcdImagerCall, DvdAuthorCall and DvdIsoCall each return a ToolCall: an argument list, or an
 * error text with no arguments when a file, path or output name is refused. MakeDvdAuthorXml lays
 * titles out in sets, chains them so they play in file order, and marks chapters.
 */
#include "disc/Authoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::disc {
namespace {

TEST(Authoring, MakesVolumeLabelsOfTitles)
{
    const struct
    {
        const char* title;
        const char* label;
    } cases[] = {
        {"HOLIDAY_2024", "HOLIDAY_2024"},
        {"Holiday 2024", "HOLIDAY_2024"},
        {"  --my   disc!! ", "MY_DISC"},
        {"Caf\xc3\xa9 na\xc3\xafve", "CAF_NA_VE"}, // é and ï are one character each
        {"\xe6\x97\x85\xe8\xa1\x8c", "FALLBACK"},  // nothing left
        {"", "FALLBACK"},
        {"-o /tmp/x", "O_TMP_X"}, // never an option
        {"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {"abcdefghijklmnopqrstuvwxyz01234 x", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}, // no `_` left at the cut
    };
    // Letters are upper-cased, and each run of other characters becomes one "_", with runs at
    // either end dropped. A multi-byte character counts as one character, so "Café naïve" gives
    // CAF_NA_VE. The label is then cut to 32 characters. An underscore left at the cut is dropped:
    // "…01234 x" becomes "…01234_X" (33 characters), then "…01234_" at 32, and ends as 31
    // characters.
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeLabel(c.title, "FALLBACK"), c.label) << c.title;
    }
}

TEST(Authoring, CallsVcdimagerWithOneTrackPerFile)
{
    // VideoCD uses the vcd2 type. The album id is the label cut to 16 characters,
    // "A_LONG_HOLIDAY_T". The "--" ends the options, so "/m/-b.mpg" is read as a file, and the cue
    // and bin names come from the output name.
    const ToolCall vcd = VcdImagerCall(Medium::VideoCD, {"/m/a.mpg", "/m/-b.mpg"}, "disc", "A long holiday title");
    EXPECT_EQ(vcd.error, "");
    EXPECT_EQ(vcd.arguments,
              (std::vector<std::string>{"vcdimager", "-t", "vcd2", "--iso-volume-label=A_LONG_HOLIDAY_TITLE",
                                        "--info-album-id=A_LONG_HOLIDAY_T", "-c", "disc.cue", "-b", "disc.bin", "--",
                                        "/m/a.mpg", "/m/-b.mpg"}));
    const ToolCall svcd = VcdImagerCall(Medium::Svcd, {"/m/a.mpg"}, "x", "");
    ASSERT_EQ(svcd.error, "");
    EXPECT_EQ(svcd.arguments[2], "svcd");
    // An empty title falls back to the medium's own label.
    EXPECT_EQ(svcd.arguments[3], "--iso-volume-label=SVCD");

    // Refused calls: a DVD medium, no files, 99 files, a relative path, and an output name that is
    // empty, starts with a dash, holds a slash or quote, or ends in a newline.
    const struct
    {
        Medium medium;
        std::vector<std::string> files;
        const char* name;
    } refused[] = {
        {Medium::DvdVideo, {"/m/a.mpg"}, "disc"},
        {Medium::VideoCD, {}, "disc"},
        {Medium::VideoCD, std::vector<std::string>(99, "/m/a.mpg"), "disc"},
        {Medium::VideoCD, {"a.mpg"}, "disc"},
        {Medium::VideoCD, {"/m/a.mpg"}, ""},
        {Medium::VideoCD, {"/m/a.mpg"}, "-disc"},
        {Medium::VideoCD, {"/m/a.mpg"}, "out/disc"},
        {Medium::VideoCD, {"/m/a.mpg"}, "my \"disc\""},
        {Medium::VideoCD, {"/m/a.mpg"}, "disc\n"},
    };
    for (const auto& c : refused) {
        const ToolCall call = VcdImagerCall(c.medium, c.files, c.name, "t");
        EXPECT_NE(call.error, "") << c.name << " " << c.files.size();
        EXPECT_TRUE(call.arguments.empty());
    }
}

TEST(Authoring, CallsDvdauthorAndGenisoimage)
{
    EXPECT_EQ(DvdAuthorCall("/o/dvd", "/o/dvd.xml").arguments,
              (std::vector<std::string>{"dvdauthor", "-o", "/o/dvd", "-x", "/o/dvd.xml"}));
    // The output directory must be an absolute path.
    EXPECT_NE(DvdAuthorCall("dvd", "/o/dvd.xml").error, "");
    EXPECT_EQ(
        DvdIsoCall("/o/dvd", "disc", "My film").arguments,
        (std::vector<std::string>{"genisoimage", "-quiet", "-dvd-video", "-V", "MY_FILM", "-o", "disc.iso", "/o/dvd"}));
    // Without a title, the ISO label falls back to DVD_VIDEO. The image is written as the name
    // plus ".iso".
    EXPECT_EQ(DvdIsoCall("/o/dvd", "disc", "").arguments[4], "DVD_VIDEO");
    EXPECT_NE(DvdIsoCall("/o/dvd", "-disc", "t").error, "");
    EXPECT_NE(DvdIsoCall("dvd", "disc", "t").error, "");
}

// Titles play in the files' order: within a set by a jump to the set's next title, across sets
// through a manager chain that jumps to the title's number on the disc.
TEST(Authoring, WritesTitlesThatPlayInOrder)
{
    // Each title is a file, its length in seconds and its set index. Sets follow their index
    // order, and disc titles count through them: set 0 holds a, c and d as titles 1 to 3, b is 4
    // and e is 5. Moving to the next file within a set jumps to that file's place in the set (c to
    // d is title 3). A move to another set calls the next manager menu, numbered in order of these
    // moves: menu 1 goes a to b, menu 2 goes b to c, menu 3 goes d to e. The last file exits.
    const std::vector<DvdAuthoringTitle> titles{
        {"/m/a.mpg", 10, 0}, {"/m/b.mpg", 10, 1}, {"/m/c.mpg", 10, 0}, {"/m/d.mpg", 10, 0}, {"/m/e.mpg", 10, 2}};
    const DvdAuthorXml made = MakeDvdAuthorXml(TvSystem::Pal, titles);
    ASSERT_EQ(made.error, "");
    // Disc titles: set 1 holds a (1), c (2), d (3); set 2 b (4); set 3 e (5).
    EXPECT_EQ(made.xml, "<dvdauthor format=\"pal\">\n"
                        "<vmgm>\n<fpc>jump title 1;</fpc>\n"
                        "<menus>\n"
                        "<pgc><pre>jump title 4;</pre></pgc>\n"
                        "<pgc><pre>jump title 2;</pre></pgc>\n"
                        "<pgc><pre>jump title 5;</pre></pgc>\n"
                        "</menus>\n"
                        "</vmgm>\n"
                        "<titleset><titles>\n"
                        "<pgc><vob file=\"/m/a.mpg\" chapters=\"0\"/><post>call vmgm menu 1;</post></pgc>\n"
                        "<pgc><vob file=\"/m/c.mpg\" chapters=\"0\"/><post>jump title 3;</post></pgc>\n"
                        "<pgc><vob file=\"/m/d.mpg\" chapters=\"0\"/><post>call vmgm menu 3;</post></pgc>\n"
                        "</titles></titleset>\n"
                        "<titleset><titles>\n"
                        "<pgc><vob file=\"/m/b.mpg\" chapters=\"0\"/><post>call vmgm menu 2;</post></pgc>\n"
                        "</titles></titleset>\n"
                        "<titleset><titles>\n"
                        "<pgc><vob file=\"/m/e.mpg\" chapters=\"0\"/><post>exit;</post></pgc>\n"
                        "</titles></titleset>\n"
                        "</dvdauthor>\n");

    // One set: no manager chain; the first file is the first-play title whatever its set's index.
    const DvdAuthorXml one = MakeDvdAuthorXml(TvSystem::Ntsc, {{"/m/a.mpg", 1, 3}, {"/m/b.mpg", 1, 3}});
    EXPECT_EQ(one.xml, "<dvdauthor format=\"ntsc\">\n<vmgm>\n<fpc>jump title 1;</fpc>\n</vmgm>\n"
                       "<titleset><titles>\n"
                       "<pgc><vob file=\"/m/a.mpg\" chapters=\"0\"/><post>jump title 2;</post></pgc>\n"
                       "<pgc><vob file=\"/m/b.mpg\" chapters=\"0\"/><post>exit;</post></pgc>\n"
                       "</titles></titleset>\n</dvdauthor>\n");
    const DvdAuthorXml later = MakeDvdAuthorXml(TvSystem::Pal, {{"/m/a.mpg", 1, 5}, {"/m/b.mpg", 1, 2}});
    // Set 2 comes before set 5, so b is disc title 1 and the first file, a, is title 2, where
    // first play jumps.
    EXPECT_NE(later.xml.find("<fpc>jump title 2;</fpc>"), std::string::npos) << later.xml;
}

TEST(Authoring, MarksChaptersAndEscapesPaths)
{
    const struct
    {
        double seconds;
        const char* chapters;
    } cases[] = {
        {0.5, "0"},
        {300.0, "0"},
        {300.04, "0,5:00"},
        {1799.0, "0,5:00,10:00,15:00,20:00,25:00"},
        {3900.0, "0,5:00,10:00,15:00,20:00,25:00,30:00,35:00,40:00,45:00,50:00,55:00,1:00:00"},
    };
    // A mark falls every five minutes from 0 while strictly before the end. At 300.0 seconds only
    // 0 remains, while 300.04 adds 5:00. At 1799 seconds the 30:00 mark would pass the end, and
    // past an hour the marks read h:mm:ss.
    for (const auto& c : cases) {
        const DvdAuthorXml made = MakeDvdAuthorXml(TvSystem::Pal, {{"/m/a.mpg", c.seconds, 0}});
        EXPECT_NE(made.xml.find(std::string("chapters=\"") + c.chapters + "\""), std::string::npos) << c.seconds << "\n"
                                                                                                    << made.xml;
    }
    const DvdAuthorXml odd = MakeDvdAuthorXml(TvSystem::Pal, {{"/m/Tom & \"Jerry\" <1> 'x'.mpg", 1, 0}});
    // All five XML special characters in a path are written as entities inside the file attribute.
    EXPECT_NE(odd.xml.find("file=\"/m/Tom &amp; &quot;Jerry&quot; &lt;1&gt; &apos;x&apos;.mpg\""), std::string::npos)
        << odd.xml;

    std::vector<DvdAuthoringTitle> hundred(100, {"/m/a.mpg", 1, 0});
    // Refused title lists: an empty list, 100 titles, a relative path, and a path holding a
    // newline.
    for (const auto& bad :
         std::vector<std::vector<DvdAuthoringTitle>>{{}, hundred, {{"a.mpg", 1, 0}}, {{"/m/a\n.mpg", 1, 0}}}) {
        EXPECT_NE(MakeDvdAuthorXml(TvSystem::Pal, bad).error, "") << bad.size();
    }
}

} // namespace
} // namespace corvane::disc
