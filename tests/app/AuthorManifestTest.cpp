// The manifest author leaves in its output folder, the files a run keeps from it, and the room a run needs.
#include "app/AuthorManifest.h"

#include "disc/Targets.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace corvane;
using cli::AuthorManifest;

// Builds a finished-file record, filling each nested field in turn.
cli::FinishedFile Finished(std::size_t position, const std::string& source, std::int64_t bytes, std::int64_t mtimeNs,
                           const std::string& output, std::int32_t kbps, disc::EncodedFile measured)
{
    cli::FinishedFile f;
    f.position = position;
    f.source.path = source;
    f.source.bytes = bytes;
    f.source.mtimeNs = mtimeNs;
    f.output = output;
    f.kbps = kbps;
    f.measured = measured;
    return f;
}

// A manifest with two sources where only the first one is finished, at position 0, with kbps 1150
// and a measured output of 412 sectors.
AuthorManifest TwoFilesOneDone()
{
    AuthorManifest m;
    m.options = {{"--target", "0"}, {"--media-size", "5"}, {"--mux", "1.0119"}};
    // The second source's tab, newline and backslash test the escaping of field text.
    m.sources = {"/clips/calm.mkv", "/clips/odd\tname\nwith\\slash.mkv"};
    m.finished.push_back(
        Finished(0, "/clips/calm.mkv", 123456, 1700000000123456789, "calm.mpg", 1150, {987654, 412, 0}));
    return m;
}

TEST(AuthorManifest, ReadsBackWhatItWrites)
{
    AuthorManifest m = TwoFilesOneDone();
    // A negative mtime, a kbps of 0 and a zero sector count check the edge values of the numbers.
    m.finished.push_back(Finished(1, m.sources[1], 5, -3, "odd\tname.mpg", 0, {7, 0, 9}));
    std::string error;
    const auto back = cli::ReadAuthorManifest(cli::WriteAuthorManifest(m), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->options, m.options);
    EXPECT_EQ(back->sources, m.sources);
    ASSERT_EQ(back->finished.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        const cli::FinishedFile& a = back->finished[i];
        const cli::FinishedFile& b = m.finished[i];
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.source.path, b.source.path);
        EXPECT_EQ(a.source.bytes, b.source.bytes);
        EXPECT_EQ(a.source.mtimeNs, b.source.mtimeNs);
        EXPECT_EQ(a.output, b.output);
        EXPECT_EQ(a.kbps, b.kbps);
        EXPECT_EQ(a.measured.bytes, b.measured.bytes);
        EXPECT_EQ(a.measured.sectors, b.measured.sectors);
        EXPECT_EQ(a.measured.vobus, b.measured.vobus);
    }
}

TEST(AuthorManifest, CutShortIsRefusedWhereverItIsCut)
{
    const std::string whole = cli::WriteAuthorManifest(TwoFilesOneDone());
    // Every proper prefix, including the empty one, must be refused with an error, so the reader
    // cannot accept a file that lacks its closing end line.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::string error;
        EXPECT_FALSE(cli::ReadAuthorManifest(whole.substr(0, length), error)) << length << " bytes read as whole";
        EXPECT_FALSE(error.empty());
    }
}

TEST(AuthorManifest, CorruptLinesAreRefused)
{
    // Head and done are a valid start and a valid done line; each case below changes one thing.
    const std::string head = "corvane-author 1\nsource\t/a.mkv\n";
    const std::string done = "done\t1\t/a.mkv\t10\t20\ta.mpg\t1150\t30\t40\t0\n";
    const std::map<std::string, std::string> cases{
        {"another version", "corvane-author 2\nend\n"},
        {"no version line", "source\t/a.mkv\nend\n"},
        {"an unknown line", head + "keep\t1\nend\n"},
        {"a field missing", head + "done\t1\t/a.mkv\t10\t20\ta.mpg\t1150\t30\t40\nend\n"},
        {"a field too many", head + "done\t1\t/a.mkv\t10\t20\ta.mpg\t1150\t30\t40\t0\t0\nend\n"},
        {"a number with junk", head + "done\t1\t/a.mkv\t10x\t20\ta.mpg\t1150\t30\t40\t0\nend\n"},
        {"an empty number", head + "done\t1\t/a.mkv\t\t20\ta.mpg\t1150\t30\t40\t0\nend\n"},
        {"position 0", head + "done\t0\t/a.mkv\t10\t20\ta.mpg\t1150\t30\t40\t0\nend\n"},
        {"a position past the sources", head + "done\t2\t/a.mkv\t10\t20\ta.mpg\t1150\t30\t40\t0\nend\n"},
        {"a file finished twice", head + done + done + "end\n"},
        {"a bad escape", head + "option\t--mux\t1\\x\nend\n"},
        {"a trailing backslash", head + "option\t--mux\t1\\\nend\n"},
        {"a line after the end", head + "end\n" + done},
        {"a NUL in the version line", std::string("corvane-author 1\0\nend\n", 22)},
    };
    for (const auto& [what, text] : cases) {
        std::string error;
        EXPECT_FALSE(cli::ReadAuthorManifest(text, error)) << what;
        // Every refusal must name the line it failed at.
        EXPECT_NE(error.find("line "), std::string::npos) << what << ": " << error;
    }
    std::string error;
    // Control case: the parts put together without a fault are accepted, so each refusal above
    // comes from its own change.
    EXPECT_TRUE(cli::ReadAuthorManifest(head + done + "end\n", error)) << error;
}

// This run as the last one left it: the same options and sources, both sources untouched.
struct ResumeCase
{
    std::string what;
    // Edits the last manifest, the current one or the current source stamps to produce one kind of
    // change.
    void (*change)(AuthorManifest& last, AuthorManifest& now, std::vector<cli::SourceStamp>& stamps);
    std::optional<disc::EncodedFile> measuredNow; ///< the first output as measured now
    bool kept;
    std::string note;
};

TEST(AuthorManifest, KeepsAFinishedFileOnlyWhenNothingChanged)
{
    // Matches the measured output recorded in TwoFilesOneDone, so the output counts as unchanged.
    const disc::EncodedFile asRecorded{987654, 412, 0};
    const auto none = [](AuthorManifest&, AuthorManifest&, std::vector<cli::SourceStamp>&) {};
    const std::vector<ResumeCase> cases{
        {"nothing changed", none, asRecorded, true, ""},
        {"the source grew", [](AuthorManifest&, AuthorManifest&, std::vector<cli::SourceStamp>& s) { s[0].bytes += 1; },
         asRecorded, false, "calm.mpg: its source changed since the last run: encoded again"},
        {"the source was touched",
         [](AuthorManifest&, AuthorManifest&, std::vector<cli::SourceStamp>& s) { s[0].mtimeNs += 1; }, asRecorded,
         false, "calm.mpg: its source changed since the last run: encoded again"},
        {"an option changed",
         [](AuthorManifest&, AuthorManifest& now, std::vector<cli::SourceStamp>&) { now.options[1].second = "6"; },
         asRecorded, false, "the options changed since the last run (--media-size): every file is encoded again"},
        {"an option was added",
         [](AuthorManifest&, AuthorManifest& now, std::vector<cli::SourceStamp>&) {
             now.options.emplace_back("--standard", "1");
         },
         asRecorded, false, "the options changed since the last run (--standard): every file is encoded again"},
        {"the files swapped places",
         [](AuthorManifest&, AuthorManifest& now, std::vector<cli::SourceStamp>& s) {
             std::swap(now.sources[0], now.sources[1]);
             std::swap(s[0], s[1]);
         },
         asRecorded, false, "the files or their order changed since the last run: every file is encoded again"},
        {"a file at another place in the manifest",
         [](AuthorManifest& last, AuthorManifest&, std::vector<cli::SourceStamp>&) {
             last.finished[0].source.path = last.sources[1];
         },
         asRecorded, false, "calm.mpg: its place in the set changed since the last run: encoded again"},
        {"the output is gone", none, std::nullopt, false,
         "calm.mpg: its output went missing since the last run: encoded again"},
        {"the output was cut", none, disc::EncodedFile{987000, 411, 0}, false,
         "calm.mpg: its output changed since the last run: encoded again"},
        {"the output has other sectors", none, disc::EncodedFile{987654, 411, 0}, false,
         "calm.mpg: its output changed since the last run: encoded again"},
    };
    for (const ResumeCase& c : cases) {
        AuthorManifest last = TwoFilesOneDone();
        AuthorManifest now = last;
        // The current run has the same options and sources but nothing finished yet.
        now.finished.clear();
        // Both stamps start as the finished file's recorded stamp; the second is then pointed at
        // the other source, with 99 bytes.
        std::vector<cli::SourceStamp> stamps(2, last.finished[0].source);
        stamps[1].path = last.sources[1];
        stamps[1].bytes = 99;
        c.change(last, now, stamps);
        std::vector<std::size_t> measured;
        // The callback records which outputs were measured and returns the case's measurement;
        // nullopt stands for a missing output.
        const cli::ResumePlan plan = cli::PlanResume(last, now, stamps, {"calm.mpg", "odd.mpg"}, [&](std::size_t i) {
            measured.push_back(i);
            return c.measuredNow;
        });
        ASSERT_EQ(plan.kept.size(), 2U) << c.what;
        EXPECT_EQ(plan.kept[0].has_value(), c.kept) << c.what;
        // The second source was never finished, so there is nothing to keep for it.
        EXPECT_FALSE(plan.kept[1]) << c.what << ": the file not finished is kept";
        if (c.kept) {
            EXPECT_EQ(plan.kept[0]->sectors, 412) << c.what;
            EXPECT_EQ(plan.keptKbps[0], 1150) << c.what;
            EXPECT_TRUE(plan.notes.empty()) << c.what;
        } else {
            // A change refuses the file with exactly one note, which names the reason.
            EXPECT_EQ(plan.notes, std::vector<std::string>{c.note}) << c.what;
        }
        // Only finished files have an output to measure, so at most one call is expected, and none
        // when the options or the order changed.
        EXPECT_LE(measured.size(), 1U) << c.what << ": only the finished file's output is measured";
    }
}

TEST(AuthorManifest, BytesNeededCountTheImageAsTheMediumLaysItOut)
{
    struct Case
    {
        disc::Medium medium;
        std::int64_t files, sectors, needed;
    };
    // Hdd counts the files only. VideoCD adds 500 sectors at 2352 bytes, giving 1,177,000. Svcd
    // with no files gives 1,176,000. DvdVideo counts 500 sectors at 2048 bytes twice plus the
    // files, giving 2,049,000.
    const Case cases[]{
        {disc::Medium::Hdd, 1000, 500, 1000},
        {disc::Medium::VideoCD, 1000, 500, 1000 + 500 * 2352},
        {disc::Medium::Svcd, 0, 500, 500 * 2352},
        // VIDEO_TS and the .iso made from it lie side by side until the folder is removed.
        {disc::Medium::DvdVideo, 1000, 500, 1000 + 2 * 500 * 2048},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::AuthorBytesNeeded(c.medium, c.files, c.sectors), c.needed) << static_cast<int>(c.medium);
    }
}

} // namespace
