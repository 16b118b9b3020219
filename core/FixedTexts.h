#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace corvane::core {

/// The texts of the program that are not in the language file: its notices and questions, the tips that
/// show whatever the tooltip switch, the buttons of its message box and the sample plan's title. Each
/// has a Japanese and an English text, and is shown in the interface language.
enum class FixedText
{
    // The first start.
    Welcome,
    ReadTheTutorial,
    // Work files.
    NoSavedData,
    SavingFailed,
    SampleTitle,
    // The menu's commands.
    MuxRatioAtLeastOne,
    NoHelpFile,
    NoHelpViewer,
    NoSystemInfo,
    // Dropped media files.
    ContinueAfterFailure,
    DropPastLastTrack,
    // Custom Settings.
    RestartForJapanese,
    RestartForEnglish,
    TipDefaultMediaSize,
    TipDefaultAudioBitrate,
    // The start option --language.
    LanguageNotKept,
    // The main window's result labels.
    TipUsedTracks,
    TipTotalTime,
    TipAudioSize,
    TipVideoSize,
    // The buttons of the message box; "&" marks the access key.
    ButtonOk,
    ButtonCancel,
    ButtonYes,
    ButtonNo,
};

/// One fixed text in both languages. "%1", "%2" stand for the arguments given when it is shown.
struct FixedTextEntry
{
    FixedText id;
    std::string_view japanese;
    std::string_view english;
};

/// Every fixed text, in the order of `FixedText`.
std::span<const FixedTextEntry> FixedTexts();

/// The Japanese language's name as the language buttons show it in every interface language: each
/// language is named in its own words, so that whoever reads it finds it.
std::string_view JapaneseLanguageName();

/// Whether `language` reads the English texts: its name is "English" in any letter case, as the language
/// file finds its section by. Every other language, a missing one included, reads the Japanese texts.
bool IsEnglish(std::string_view language);

/// The text `id` in `language`, each "%n" replaced by the n-th of `arguments` (from 1). An argument is
/// put in as it is: a "%1" inside it stays.
std::string FixedTextIn(FixedText id, std::string_view language,
                        std::initializer_list<std::string_view> arguments = {});

} // namespace corvane::core
