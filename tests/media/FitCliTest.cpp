// mpeg-corvane-cli fit: media files measured by the probe, planned as calc plans, and the ffmpeg
// script it writes, run here against a stand-in ffmpeg that records its arguments.
#include "../app/CliProcess.h"
#include "MediaFixtures.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace corvane::testing {
namespace {

// Wraps text in single quotes for sh, turning each embedded quote into '\'' (close, escaped quote,
// reopen), so "it's" becomes 'it'\''s' and spaces, $, newlines and leading dashes reach the
// program as written.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Each test gets a fresh folder holding four WAV files and one MPEG-named text file; the CLI is
// run as a separate process through RunCli.
class FitCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteWav(m_folder / "a.wav", 8000, 480000);           // 60 s
        WriteWav(m_folder / "Ep 1: Pilot.wav", 8000, 724000); // 90.5 s
        WriteWav(m_folder / "me@home.wav", 8000, 240000);     // 30 s
        WriteWav(m_folder / "x.wav:128", 8000, 80000);        // 10 s, a name that looks like a suffix
        // Holds no media at all, so the probe cannot measure it.
        WriteBytes(m_folder / "notes.mpg", "no pictures here\n");
    }

    // The full path in the folder, already quoted for the shell command line.
    std::string File(const std::string& name) const { return Quote((m_folder / name).string()); }

    // Runs the CLI, expects exit code 0 and parses its standard output as JSON.
    nlohmann::json Json(const std::string& arguments)
    {
        const auto run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.err;
        // On failure this yields a null value instead of parsing, so the later expectations fail
        // without a parse exception.
        return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
    }

    TemporaryFolder m_folder;
};

TEST_F(FitCli, PlansTheMeasuredLengthsAsCalcDoes)
{
    // A ":128" suffix sets a track's audio rate and "@2000" its video rate; "x.wav:128" is a file
    // that exists under that name.
    auto fit = Json("fit --json --media-size 800 " + File("a.wav") + " " + File("Ep 1: Pilot.wav") + ":128 " +
                    File("me@home.wav") + "@2000 " + File("x.wav:128"));
    // The same plan given as plain lengths: 480000 samples at 8000 Hz is 60 s, 724000 is 90.5 s,
    // 240000 is 30 s, 80000 is 10 s.
    const auto calc = Json("calc --json --media-size 800 60 90.5:128 30@2000 10");
    ASSERT_TRUE(fit.contains("Files"));
    EXPECT_EQ(fit["Files"][0]["Path"], (m_folder / "a.wav").string());
    EXPECT_EQ(fit["Files"][1]["Path"], (m_folder / "Ep 1: Pilot.wav").string()) << "the suffix is cut off";
    EXPECT_EQ(fit["Files"][2]["Path"], (m_folder / "me@home.wav").string());
    EXPECT_EQ(fit["Files"][3]["Path"], (m_folder / "x.wav:128").string()) << "an existing file keeps its name";
    EXPECT_EQ(fit["Files"][1]["Seconds"], 90.5);
    // With the per-file list removed, fit's JSON must equal calc's field for field.
    fit.erase("Files");
    EXPECT_EQ(fit, calc);
    EXPECT_EQ(fit["Tracks"][1]["AudioOwn"], 1);
    EXPECT_EQ(fit["Tracks"][2]["VideoFixed"], 1.0);
    EXPECT_EQ(fit["Tracks"][3]["AudioOwn"], 0);

    // The table form, without --json; the expected text includes the exact padding between label
    // and value.
    const auto table = RunCli("fit --media cd80 " + File("a.wav") + " " + File("me@home.wav"));
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("me@home.wav"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Fits                yes"), std::string::npos) << table.out;
}

TEST_F(FitCli, AFileThatCannotBeMeasuredPlansNothing)
{
    // A file with no pictures and a file that does not exist must both fail the same way.
    for (const std::string name : {"notes.mpg", "missing.wav"}) {
        const auto save = (m_folder / "plan.dat").string();
        // Passes --save so the test can check that a failed measurement writes no plan.
        const auto run = RunCli("fit --save " + Quote(save) + " " + File("a.wav") + " " + File(name));
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_NE(run.err.find((m_folder / name).string()), std::string::npos) << run.err;
        // Exit code 1 means a file could not be measured: stdout stays empty and stderr names the
        // full path.
        EXPECT_FALSE(std::filesystem::exists(save)) << name;
    }
    struct Case
    {
        std::string arguments;
        std::string named;
    };
    // Usage errors: each run must exit with 2 and its error text must contain the word in the
    // second field.
    const Case cases[] = {
        {"fit", "no file"},
        {"fit " + File("a.wav") + ":1000", "audio"},
        {"fit " + File("a.wav") + "@1234567", "video"},
        {"fit --json --ffmpeg " + File("a.wav"), "--ffmpeg"},
        {"fit --out-dir /tmp " + File("a.wav"), "--out-dir"},
        {"fit --authoring-exact --media dvd5 " + File("a.wav"), "--authoring-exact"},
        {"fit --media dvd5 --media-size 4000 " + File("a.wav"), "--media"},
        {"fit --frob " + File("a.wav"), "--frob"},
        {"fit --ffmpeg --out-dir " + File("none") + " " + File("a.wav"), "folder"},
    };
    for (const auto& c : cases) {
        const auto run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << ": " << run.err;
    }
    // None of the refused runs may leave any file behind in the folder.
    EXPECT_EQ(m_folder.Entries(),
              (std::set<std::string>{"a.wav", "Ep 1: Pilot.wav", "me@home.wav", "x.wav:128", "notes.mpg"}));
}

TEST_F(FitCli, CheckExitsThreeWhenThePlanDoesNotFit)
{
    // Exit 0 when the plan fits, 3 when it does not; a size of 5 cannot hold 60 s at a fixed 2000
    // kbps.
    EXPECT_EQ(RunCli("fit --check " + File("a.wav")).exitCode, 0);
    EXPECT_EQ(RunCli("fit --check --target hdd --media-size 5 " + File("a.wav") + "@2000").exitCode, 3);
}

TEST_F(FitCli, ASourceWithoutSoundIsPlannedWithoutAudioOnAHardDisk)
{
    // An MPEG file with only a video stream, written by WriteMedia from the media fixtures.
    MediaRecipe mute;
    mute.format = "mpeg";
    mute.video = AV_CODEC_ID_MPEG1VIDEO;
    mute.frames = 250; // 10 s
    if (!CanEncode(mute.video)) {
        GTEST_SKIP() << "this libavcodec has no MPEG-1 video encoder";
    }
    // WriteMedia returns an empty string on success, so any message it gives here becomes the
    // failure text.
    ASSERT_EQ(WriteMedia(m_folder / "mute.mpg", mute), "");
    struct Case
    {
        std::string options;
        std::string suffix; ///< after the mute file's name
        double muteAudio;   ///< the planned audio rates of the mute file and of a.wav
        double soundAudio;
        std::string note; ///< on the error stream; "" for none about sound
    };
    // The hard-disk target plans 0 kbps for a soundless source unless a suffix sets a rate, vcd
    // keeps 224 and says a silent track is added, and --audio 0 sets every track to 0 without a
    // note.
    const Case cases[] = {
        {"--target hdd", "", 0, 224, "mute.mpg has no audio: planned with audio 0 kbps"},
        {"--target hdd", ":128", 128, 224, ""},
        {"--target vcd", "", 224, 224, "mute.mpg has no audio: its encode gets a silent track at the planned rate"},
        {"--target svcd --audio 0", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        // The "--" ends the options so that every later word is taken as a file; the suffix goes
        // inside the quotes with the name.
        const std::string arguments = "fit --json --media-size 700 " + c.options + " -- " + File("a.wav") + " " +
                                      Quote((m_folder / "mute.mpg").string() + c.suffix);
        const auto run = RunCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments << ": " << run.err;
        const auto plan = nlohmann::json::parse(run.out);
        EXPECT_EQ(plan["Tracks"][0]["AudioBitrate"], c.soundAudio) << arguments;
        EXPECT_EQ(plan["Tracks"][1]["AudioBitrate"], c.muteAudio) << arguments;
        // An empty note means that stderr must not mention missing audio at all.
        if (c.note.empty()) {
            EXPECT_EQ(run.err.find("no audio"), std::string::npos) << arguments << ": " << run.err;
        } else {
            EXPECT_NE(run.err.find(c.note), std::string::npos) << arguments << ": " << run.err;
        }
    }
}

// The arguments of every ffmpeg the script started, in order.
std::vector<std::vector<std::string>> RunScript(const std::filesystem::path& folder, const std::string& script)
{
    // bin goes first on PATH so that "ffmpeg" in the script resolves to the recorder written
    // below.
    const auto bin = folder / "bin";
    const auto log = folder / "log";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(log);
    // Each call names its log by the number of logs already there (0, 1, 2, ...) and writes every
    // argument followed by a NUL byte, which no argument can contain, so newlines and quotes
    // survive.
    WriteBytes(bin / "ffmpeg", "#!/bin/sh\nn=$(ls \"$FFMPEG_LOG\" | wc -l)\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >\"$FFMPEG_LOG/$n\"\n");
    // The recorder must be executable; sh runs it through PATH.
    std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
    WriteBytes(folder / "script.sh", script);
    const std::string command = "FFMPEG_LOG=" + Quote(log.string()) + " PATH=" + Quote(bin.string()) +
                                ":\"$PATH\" sh " + Quote((folder / "script.sh").string());
    // The script must run to its end with status 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::vector<std::string>> runs;
    // Logs are read in the order they were numbered, which is the order the script ran ffmpeg.
    for (int n = 0; std::filesystem::exists(log / std::to_string(n)); ++n) {
        const std::string bytes = ReadBytes(log / std::to_string(n));
        std::vector<std::string> args;
        // Splits at each NUL; the text after the last NUL is empty, so no extra argument is added.
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
            args.push_back(bytes.substr(start, end - start));
        }
        runs.push_back(args);
    }
    return runs;
}

// The argument right after the first occurrence of option; "(none)" when the option is absent or
// comes last.
std::string After(const std::vector<std::string>& args, const std::string& option)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            return args[i + 1];
        }
    }
    // A value no real argument takes, so a failed lookup shows up plainly in the expectation.
    return "(none)";
}

TEST_F(FitCli, TheScriptHandsEveryPathToFfmpegUnchanged)
{
    // A name with a quote, one with a leading dash, one with a newline and a dollar sign, one of
    // raw non-text bytes, and one in a subfolder.
    const std::vector<std::string> names{"it's.wav", "-dash.wav", "new\nline $x.wav", "\xff\xfe cp932.wav",
                                         "sub/a.wav"};
    std::filesystem::create_directory(m_folder / "sub");
    std::filesystem::create_directory(m_folder / "out");
    // Takes the name a.mpg, so the encode of a.wav must choose another name and leave this file
    // untouched.
    WriteBytes(m_folder / "out" / "a.mpg", "an earlier encode");
    std::string files = File("a.wav");
    for (const auto& name : names) {
        WriteWav(m_folder / name, 8000, 80000);
        files += " " + File(name);
    }
    const auto run =
        RunCli("fit --ffmpeg --target hdd --mode mpeg2 --media-size 30 --out-dir " + File("out") + " -- " + files);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Common video rate"), std::string::npos) << "the plan goes to the error stream";
    const auto runs = RunScript(m_folder.Path(), run.out);
    // a.wav plus the five names gives six encodes.
    ASSERT_EQ(runs.size(), 6u) << run.out;

    // a.mpg is taken, so a.wav gets a-2.mpg and sub/a.wav, whose name is also a, gets a-3.mpg.
    const std::vector<std::string> outputs{"a-2.mpg",          "it's.mpg",           "-dash.mpg",
                                           "new\nline $x.mpg", "\xff\xfe cp932.mpg", "a-3.mpg"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& args = runs[i];
        const std::string input = i == 0 ? "a.wav" : names[i - 1];
        // The file: prefix makes ffmpeg take the text as a local path, so "-dash.wav" is not read
        // as an option.
        EXPECT_EQ(After(args, "-i"), "file:" + (m_folder / input).string());
        EXPECT_EQ(args.back(), "file:" + (m_folder / "out" / outputs[i]).string());
        EXPECT_EQ(After(args, "-b:a"), "224k");
        EXPECT_EQ(After(args, "-f"), "vob");
        EXPECT_NE(std::find(args.begin(), args.end(), "-vn"), args.end()) << "a WAV has no pictures";
        EXPECT_NE(std::find(args.begin(), args.end(), "-n"), args.end()) << "never over a file";
    }
    EXPECT_EQ(ReadBytes(m_folder / "out" / "a.mpg"), "an earlier encode");

    // Refused before any script is written: exit 2, empty stdout, and the error names the track.
    const auto refused = RunCli("fit --ffmpeg --audio 240 " + File("a.wav") + " " + File("me@home.wav") + ":128");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("track 1"), std::string::npos) << refused.err;

    // Exit 3 when the plan leaves no room for video, again with nothing on stdout.
    const auto noRoom = RunCli("fit --ffmpeg --media-size 1 " + File("a.wav") + " " + File("Ep 1: Pilot.wav"));
    EXPECT_EQ(noRoom.exitCode, 3);
    EXPECT_EQ(noRoom.out, "");
    EXPECT_NE(noRoom.err.find("no room for video"), std::string::npos) << noRoom.err;

    // An audio rate of 0 turns into -an, no audio stream, in the ffmpeg call.
    const auto silent = RunCli("fit --ffmpeg --audio 0 " + File("a.wav"));
    ASSERT_EQ(silent.exitCode, 0) << silent.err;
    EXPECT_NE(silent.out.find(" -an "), std::string::npos) << silent.out;
}

// A name is the file the file system reaches: "link/../ep.wav" beside a link into real/sub is real/ep.wav,
// measured and encoded alike, and "--out-dir link/.." is real/. Too long a path is said to be so.
TEST_F(FitCli, PathsAreResolvedAsTheFileSystemResolvesThem)
{
    namespace fs = std::filesystem;
    fs::create_directories(m_folder / "real" / "sub");
    fs::create_directory_symlink(m_folder / "real" / "sub", m_folder / "link");
    WriteWav(m_folder / "real" / "ep.wav", 8000, 8000 * 7); // 7 s
    WriteWav(m_folder / "ep.wav", 8000, 8000 * 3);          // 3 s: the one a text-only ".." would take

    // The output folder "link/.." is resolved through the link into real/, not by cutting text.
    const auto run = RunCli("fit --ffmpeg --target hdd --mode mpeg2 --media-size 30 --out-dir " + File("link/..") +
                            " -- " + File("link/../ep.wav"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 7 s is the length of real/ep.wav; the 3 s file beside the link must not be measured.
    EXPECT_EQ(Json("fit --json -- " + File("link/../ep.wav"))["Files"][0]["Seconds"], 7) << "the file measured";
    const auto runs = RunScript(m_folder.Path(), run.out);
    ASSERT_EQ(runs.size(), 1u) << run.out;
    EXPECT_EQ(After(runs[0], "-i"), "file:" + (m_folder / "real" / "ep.wav").string());
    EXPECT_EQ(runs[0].back(), "file:" + (m_folder / "real" / "ep.mpg").string());

    // Folders deeper than a path can name, made and removed one step at a time.
    const std::string step(200, 'd');
    constexpr int kDepth = 22; // 22 x 201 bytes: past the 4096 of a path
    // The folders are made and opened through descriptors relative to their parent, because the
    // whole path is longer than a path passed to mkdir may be.
    std::vector<int> folders{::open(m_folder.Path().c_str(), O_DIRECTORY | O_RDONLY)};
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::mkdirat(folders.back(), step.c_str(), 0700), 0);
        folders.push_back(::openat(folders.back(), step.c_str(), O_DIRECTORY | O_RDONLY));
        ASSERT_GE(folders.back(), 0);
    }
    const int wav = ::openat(folders.back(), "ep.wav", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(wav, 0);
    ::close(wav);
    std::string deep = m_folder.Path().string();
    for (int i = 0; i < kDepth; ++i) {
        deep += "/" + step;
    }
    // Both runs happen before the clean-up; their results are checked after it.
    const auto longFolder = RunCli("fit --ffmpeg --out-dir '" + deep + "' -- " + File("ep.wav"));
    const auto longFile = RunCli("fit --ffmpeg '" + deep + "/ep.wav'");
    ::unlinkat(folders.back(), "ep.wav", 0);
    // Deepest first: close each folder's descriptor, then remove it by name through its parent's
    // descriptor.
    for (int i = kDepth; i > 0; --i) {
        ::close(folders[static_cast<std::size_t>(i)]);
        ::unlinkat(folders[static_cast<std::size_t>(i - 1)], step.c_str(), AT_REMOVEDIR);
    }
    ::close(folders.front());
    // A too-long output folder is a usage error (2); a too-long input file is one that cannot be
    // measured (1).
    EXPECT_EQ(longFolder.exitCode, 2);
    EXPECT_NE(longFolder.err.find("the path is too long"), std::string::npos) << longFolder.err.substr(0, 80);
    EXPECT_EQ(longFile.exitCode, 1);
    EXPECT_NE(longFile.err.find("the path is too long"), std::string::npos) << longFile.err.substr(0, 80);
}

} // namespace
} // namespace corvane::testing
