/*
 * Holds the fixed texts in one constant table whose places match the `FixedText` values, which two
 * static checks enforce at compile time. `FixedTextIn` picks the English or Japanese column
 * through `IsEnglish` and fills "%1" to "%9" from its arguments.
 */
#include "core/FixedTexts.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace corvane::core {

namespace {

using F = FixedText;

// The one place for the program's texts outside the language file. The Japanese texts are those the
// program has always shown, to the byte; a lone carriage return starts a new line in the message box.
// clang-format off
constexpr std::array kTexts{
    FixedTextEntry{F::Welcome,
        "MPEG Corvaneをご利用頂きありがとうございます。\r\nサンプルファイルを開きますか？",
        "Thank you for using MPEG Corvane.\r\nOpen the sample file?"},
    FixedTextEntry{F::ReadTheTutorial,
        "使い方が分かりにくいですので、ヘルプのTutorialをお読みください。\r"
        "また、各コントロールの上にマウスカーソルを置いておくとヘルプが表示されます。",
        "How to use MPEG Corvane is not obvious at first: please read the Tutorial in the help.\r"
        "A tip also explains each control while the mouse pointer rests on it."},
    FixedTextEntry{F::NoSavedData,
        "保存されたデータがありません。",
        "There is no saved work."},
    FixedTextEntry{F::SavingFailed,
        "Saving Failed",
        "Saving Failed"},
    FixedTextEntry{F::SampleTitle,
        "サンプル：全6話シリーズ ディスク1/2",
        "Sample: six-episode series, disc 1 of 2"},
    FixedTextEntry{F::MuxRatioAtLeastOne,
        "１以上を指定してください",
        "Give a number of 1 or more."},
    FixedTextEntry{F::NoHelpFile,
        "ヘルプが開けません。\rファイルが存在しないか、HTML Help Componentがインストールされていません",
        "The help cannot be opened.\rIts file MPEGCorvane.html is missing beside the program."},
    FixedTextEntry{F::NoHelpViewer,
        "ヘルプの文書を開くアプリケーションがありません。\rWebブラウザで開いてください：\r%1",
        "No application on this desktop opens the help document.\rOpen it with a web browser:\r%1"},
    FixedTextEntry{F::NoSystemInfo,
        "現時点ではｼｽﾃﾑ情報を使用できません",
        "System information is not available at this time."},
    FixedTextEntry{F::ContinueAfterFailure,
        "取得に失敗しました \r%1\r続けますか？",
        "The length could not be read:\r%1\rGo on with the next file?"},
    FixedTextEntry{F::DropPastLastTrack,
        "トラック%1からの%2個のファイルはトラック70を超えるので、読み取りませんでした。",
        "%2 files from track %1 would run past track 70: none was read."},
    FixedTextEntry{F::RestartForJapanese,
        "MPEG Corvaneの再起動が必要です。",
        "MPEG Corvane needs a restart."},
    FixedTextEntry{F::RestartForEnglish,
        "You Need Restart MPEG Corvane",
        "You Need Restart MPEG Corvane"},
    FixedTextEntry{F::TipDefaultMediaSize,
        "CDRの容量を指定します。",
        "The size of the CD-R."},
    FixedTextEntry{F::TipDefaultAudioBitrate,
        "全体のAudioBitrateを指定します",
        "The audio bitrate of every track."},
    FixedTextEntry{F::LanguageNotKept,
        "言語の設定を保存できませんでした:\r%1\r今回の起動にのみ適用されます。",
        "The language could not be stored in\r%1\rIt applies to this start only."},
    FixedTextEntry{F::TipUsedTracks,
        "利用しているトラック数です。",
        "The number of tracks in use."},
    FixedTextEntry{F::TipTotalTime,
        "トータルの時間です。",
        "The total playing time."},
    FixedTextEntry{F::TipAudioSize,
        "Audioに使われる容量です。",
        "The room the audio takes."},
    FixedTextEntry{F::TipVideoSize,
        "Videoに使われる容量です。",
        "The room the video takes."},
    FixedTextEntry{F::ButtonOk, "OK", "OK"},
    FixedTextEntry{F::ButtonCancel, "キャンセル", "Cancel"},
    FixedTextEntry{F::ButtonYes, "はい(&Y)", "&Yes"},
    FixedTextEntry{F::ButtonNo, "いいえ(&N)", "&No"},
};
// clang-format on

constexpr bool InEnumOrder()
{
    // Each entry's id must equal its place, so `kTexts[id]` finds the text without a search.
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (static_cast<std::size_t>(kTexts[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InEnumOrder(), "every fixed text stands at the place of its id");
// Together with the order check, this makes a value added to `FixedText` without an entry, or an
// entry added out of place, fail to compile.
static_assert(static_cast<std::size_t>(F::ButtonNo) + 1 == kTexts.size(), "every fixed text has its entry");

// Lowers ASCII letters only; every other byte, including each byte of a multi-byte UTF-8
// character, comes back unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::span<const FixedTextEntry> FixedTexts()
{
    return kTexts;
}

std::string_view JapaneseLanguageName()
{
    return "日本語";
}

bool IsEnglish(std::string_view language)
{
    // Only the given name is lowered, so "ENGLISH" and "English" match. The four-iterator
    // `std::equal` also compares lengths, so an empty name or "englishx" reads the Japanese texts.
    constexpr std::string_view kLowerCase = "english";
    return std::equal(language.begin(), language.end(), kLowerCase.begin(), kLowerCase.end(),
                      [](char a, char b) { return Lower(a) == b; });
}

std::string FixedTextIn(FixedText id, std::string_view language, std::initializer_list<std::string_view> arguments)
{
    // Indexing needs no bounds check here, because the static checks tie every `FixedText` value
    // to a place in the table.
    const FixedTextEntry& entry = kTexts[static_cast<std::size_t>(id)];
    const std::string_view text = IsEnglish(language) ? entry.english : entry.japanese;
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the end of the text `next` is '\0', so a trailing '%' is copied as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // For a character below '1' this subtraction wraps to a huge unsigned value, and the range
        // test below then rejects it.
        const auto argument = static_cast<std::size_t>(next - '1');
        // Only one digit is read: with two arguments, "%2" becomes the second, "%3" stays as
        // written, and "%10" becomes the first argument followed by '0'.
        if (text[i] == '%' && next >= '1' && next <= '9' && argument < arguments.size()) {
            result += *(arguments.begin() + argument);
            // Skips the digit; the argument goes straight into the result, so its own text is
            // never scanned for placeholders.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace corvane::core
