/*
 * Connects the main window's controls to the plan. `CollectInputs` reads the shown page's ten rows
 * and the options into `m_plan`, `ComputeBitrates` works out the rates and sizes, and
 * `RefreshDisplay` writes the plan back to the controls. `m_plan.Ready` is false while the display
 * is written or cleared, so a calculation requested then returns without effect.
 * `m_plan.Calculating` keeps a calculation from starting inside another. Pages show ten tracks and
 * slot banks show ten work slots, and accessible names are renewed for the rows whose meaning
 * changes with the page or bank.
 */
#include "core/Form1Core.h"

#include "core/AccessibleNames.h"
#include "core/Controls.h"
#include "core/NumberText.h"
#include "core/Version.h"
#include "core/View.h"

#include <algorithm>

namespace corvane::core {

namespace {

constexpr int kMpegModeCount = 5;
constexpr int kLastTrackIndex = kTrackCount - 1;

// Enumeration values from the defaults are held to the options that exist.
MpegMode ToMode(int value)
{
    // An out-of-range default is clamped rather than cast: 7 gives the last mode (4) and -1 gives
    // the first.
    return static_cast<MpegMode>(std::clamp(value, 0, kMpegModeCount - 1));
}

Track& TrackAt(PlanState& plan, int index)
{
    // Callers pass page * kRowCount + row, or a loop index bound by `std::min` with
    // `kLastTrackIndex`.
    return plan.Tracks[static_cast<std::size_t>(index)];
}

} // namespace

std::string SizeLabelText(double megabytes)
{
    // The size is rounded to one decimal before formatting: 12.34 is formatted as 12.3, with "MB"
    // appended.
    return EnsureDecimalPoint(FormatDouble(RoundToOneDecimal(megabytes))) + "MB";
}

Form1Core::Form1Core(core::View& view, core::Prompts& prompts)
    : m_view(view)
    , m_prompts(prompts)
    , m_programTitle(kProgramTitle)
{}

void Form1Core::ResetForStart()
{
    // Leaving `Ready` false makes every `CalcBitrates` return early until a refresh or `Clear`
    // sets it.
    m_plan.LastTrackIndex = kLastTrackIndex;
    m_plan.UsedTracks = 0;
    m_plan.Ready = false;
    m_plan.Calculating = false;
}

void Form1Core::RequestCalc()
{
    // A calculation's own display writes can request another; this guard drops such a request
    // instead of nesting it.
    if (!m_plan.Calculating) {
        CalcBitrates();
    }
}

void Form1Core::CalcBitrates()
{
    if (!m_plan.Ready) {
        return;
    }
    // The refresh is not full, so the audio, length and size boxes the user is typing in are not
    // rewritten by the calculation.
    m_plan.Calculating = true;
    CollectInputs();
    ComputeBitrates(m_plan);
    RefreshDisplay(false);
    m_plan.Calculating = false;
}

void Form1Core::CollectInputs()
{
    m_plan.MediaSize = ReadNumber(m_view.Text(ControlNamed("MSize")));
    // Only option 0 is tested, so any other state reads as the second format or unit.
    m_plan.Format = m_view.Selected(ControlNamed("OptFormat(0)")) ? MediaFormat::VideoCD : MediaFormat::HDD;
    m_plan.Unit = m_view.Selected(ControlNamed("OptByte(0)")) ? KbUnit::Bytes1000 : KbUnit::Bytes1024;
    // The last selected option wins; if none is selected, `Mode` keeps its previous value.
    for (int k = 0; k < kMpegModeCount; ++k) {
        if (m_view.Selected(RowControl("OptMpeg", k))) {
            m_plan.Mode = static_cast<MpegMode>(k);
        }
    }

    for (int r = 0; r < kRowCount; ++r) {
        // Row r of page p is track p*10+r: row 3 of page 2 is track 23.
        Track& t = TrackAt(m_plan, m_plan.Page * kRowCount + r);
        t.VideoFixed = static_cast<float>(m_view.Value(RowControl("VideoCHK", r)));
        t.AudioOwn = static_cast<std::int16_t>(m_view.Value(RowControl("AudioCHK", r)));
        const std::string video = m_view.Text(RowControl("VideoBit", r));
        // An empty box counts as rate 0 but is remembered per row, so the refresh leaves it empty
        // instead of writing "0".
        t.VideoBitrate = video.empty() ? 0 : RoundToInt32(ReadNumber(video));
        m_plan.VideoBoxEmpty[static_cast<std::size_t>(r)] = video.empty();
        t.AudioBitrate = static_cast<float>(ReadNumber(m_view.Text(RowControl("AudioBit", r))));
        t.Length = static_cast<float>(ReadNumber(m_view.Text(RowControl("LengthS", r))));
    }

    CountUsedTracks();
}

void Form1Core::CountUsedTracks()
{
    m_plan.UsedTracks = 0;
    // Scans down from the last track and stops at the first with a length, so gaps count. With
    // lengths only on tracks 0 and 4, `UsedTracks` is 5; with no lengths it stays 0.
    for (int i = std::min<int>(m_plan.LastTrackIndex, kLastTrackIndex); i >= 0; --i) {
        if (TrackAt(m_plan, i).Length != 0) {
            m_plan.UsedTracks = static_cast<std::int16_t>(i + 1);
            break;
        }
    }
}

void Form1Core::RefreshDisplay(bool fullRefresh)
{
    // False while writing, so handlers run by these writes cannot start a calculation on
    // half-written boxes.
    m_plan.Ready = false;

    // Each enumeration value is the index of its option in the array.
    m_view.Select(RowControl("OptFormat", static_cast<int>(m_plan.Format)));
    m_view.Select(RowControl("OptByte", static_cast<int>(m_plan.Unit)));
    m_view.Select(RowControl("OptMpeg", static_cast<int>(m_plan.Mode)));

    for (int r = 0; r < kRowCount; ++r) {
        // Each write below may run handlers; the track is read afresh after each.
        const int i = m_plan.Page * kRowCount + r;
        const Track& t = TrackAt(m_plan, i);

        // Only a value of exactly 1 enables the rate box and its spin control.
        const bool fixed = t.VideoFixed == 1;
        m_view.SetValue(RowControl("VideoCHK", r), static_cast<int>(t.VideoFixed));
        m_view.SetEnabled(RowControl("VideoBit", r), fixed);
        m_view.SetEnabled(RowControl("UDVideoBit", r), fixed);

        const bool ownAudio = t.AudioOwn == 1;
        m_view.SetValue(RowControl("AudioCHK", r), t.AudioOwn);
        m_view.SetEnabled(RowControl("AudioBit", r), ownAudio);
        m_view.SetEnabled(RowControl("UDAudioBit", r), ownAudio);

        // A fixed row keeps what was typed except on a full refresh, an automatic row shows the
        // computed rate, a row without length shows "0", and a row whose box was left empty stays empty.
        const std::string& videoBox = RowControl("VideoBit", r);
        // The writes below run in order and the last one wins. On a full refresh a fixed row shows
        // its stored rate, an automatic row always shows the computed rate, and any row without a
        // length ends up showing "0".
        if (m_plan.VideoBoxEmpty[static_cast<std::size_t>(r)]) {
            m_view.SetText(videoBox, "");
        } else {
            if (fullRefresh) {
                m_view.SetText(videoBox, FormatInt(t.VideoBitrate));
            }
            if (t.VideoFixed == 0) {
                m_view.SetText(videoBox, FormatInt(t.VideoBitrate));
            }
            if (t.Length == 0) {
                m_view.SetText(videoBox, "0");
            }
        }

        // Audio rate and length are written only on a full refresh, so a calculation never
        // overwrites a box while it is being typed in.
        if (fullRefresh) {
            m_view.SetText(RowControl("AudioBit", r), FormatFloat(t.AudioBitrate));
            m_view.SetText(RowControl("LengthS", r), FormatFloat(t.Length));
        }
        // An automatic track whose common rate fell below zero does not fit: its rate and its size are
        // marked, so that neither passes for a plain figure. The figures themselves stay the plan's.
        const bool shortOfRoom = t.VideoFixed == 0 && t.Length != 0 && t.VideoBitrate < 0;
        // A box left empty is not marked, but its size label still is.
        m_view.SetWarning(videoBox, shortOfRoom && !m_plan.VideoBoxEmpty[static_cast<std::size_t>(r)]);
        const std::string& sizeBox = RowControl("InfoLabel", r);
        m_view.SetText(sizeBox, SizeLabelText(t.SizeMB));
        m_view.SetWarning(sizeBox, shortOfRoom);
    }

    // The total becomes whole hours, minutes and seconds: 3725.6 rounds to 3726, which is written
    // as 1, 2 and 6 joined by colons.
    const std::int32_t wholeSeconds = RoundToInt32(m_plan.TotalSeconds);
    m_view.SetText(ControlNamed("LblTime"), FormatInt(wholeSeconds / 3600) + ":" + FormatInt(wholeSeconds % 3600 / 60) +
                                                ":" + FormatInt(wholeSeconds % 60));
    m_view.SetText(ControlNamed("AudioVolLabel"), SizeLabelText(m_plan.AudioSizeMB));
    m_view.SetText(ControlNamed("UsedLabel"), FormatInt(m_plan.UsedTracks));
    // The video size is kept in KB; dividing by 1024 gives the MB the label shows.
    m_view.SetText(ControlNamed("VideoVolLabel"), SizeLabelText(static_cast<double>(m_plan.VideoSizeKB) / 1024));
    m_view.SetText(ControlNamed("VideoAudioVolLabel"), SizeLabelText(StreamSizeMB(m_plan)));
    m_view.SetText(ControlNamed("SumtimeLabel"), FormatDouble(RoundToOneDecimal(m_plan.TotalSeconds)));
    if (fullRefresh) {
        m_view.SetText(ControlNamed("MSize"), FormatDouble(m_plan.MediaSize));
    }
    // Selecting another page option runs its click: the nested ShowPage shows the plan's page.
    m_view.Select(RowControl("ChangePage", m_plan.Page));
    // The common audio rate is written after the page's click has run, so the page change cannot
    // leave an older value here.
    m_view.SetText(ControlNamed("LblAllABit"), FormatDouble(m_plan.AllAudioBitrate));

    // Set only after every write, so a calculation can run again.
    m_plan.Ready = true;
}

void Form1Core::ShowPage(int page)
{
    // An out-of-range page is held to the first or last page.
    page = std::clamp(page, 0, kPageCount - 1);
    for (int k = 0; k < kRowCount; ++k) {
        // The last two characters of "0" and the number: "01" .. "70".
        std::string number = FormatInt(page * kRowCount + k + 1);
        number.insert(0, 1, '0');
        m_view.SetText(RowControl("TrackNoLabel", k), number.substr(number.size() - 2));
    }
    // Set before `NameRows` and `RefreshDisplay`, which both read the page to name and fill the
    // rows.
    m_plan.Page = static_cast<std::int16_t>(page);
    // These are the row arrays whose accessible names include the track number, which changes with
    // the page.
    NameRows({"VideoCHK", "VideoBit", "UDVideoBit", "AudioCHK", "AudioBit", "UDAudioBit", "LengthS", "UDLength",
              "InfoLabel"});
    // A full refresh, so every box of the new page shows its track's stored values.
    RefreshDisplay(true);
}

void Form1Core::Clear()
{
    // Kept false while the defaults are written, so the writes below cannot trigger a calculation.
    m_plan.Ready = false;

    for (int i = 0; i <= std::min<int>(m_plan.LastTrackIndex, kLastTrackIndex); ++i) {
        Track& t = TrackAt(m_plan, i);
        t.VideoFixed = 0;
        t.VideoBitrate = 0;
        t.AudioOwn = 0;
        // Every track starts from the default audio rate, the same value the common rate gets
        // below.
        t.AudioBitrate = m_defaults.DefaultAudioBitrate;
        t.Length = 0;
        t.SizeMB = 0;
    }

    m_plan.MediaSize = m_defaults.DefaultMediaSize;
    m_plan.AllAudioBitrate = m_defaults.DefaultAudioBitrate;
    // The default size is written as an integer here; the full refresh below writes it again from
    // `m_plan.MediaSize` with `FormatDouble`.
    m_view.SetText(ControlNamed("MSize"), FormatInt(m_defaults.DefaultMediaSize));
    m_view.SetText(ControlNamed("LblAllABit"), FormatInt(m_defaults.DefaultAudioBitrate));

    m_plan.VideoSizeKB = 0;
    m_plan.AudioSizeMB = 0;
    m_plan.UsedTracks = 0;
    m_plan.TotalSeconds = 0;

    // Any non-zero format or unit stands for the second option, as the window reads them.
    m_plan.Unit = m_defaults.DefaultUnit == 0 ? KbUnit::Bytes1000 : KbUnit::Bytes1024;
    m_plan.Format = m_defaults.DefaultFormat == 0 ? MediaFormat::VideoCD : MediaFormat::HDD;
    m_plan.Mode = ToMode(m_defaults.DefaultMode);
    m_plan.UserMuxRatio = m_defaults.DefaultUserMuxRatio;

    // The page option is selected before `ShowPage(0)` so that the option and the shown rows
    // agree.
    m_view.Select(ControlNamed("ChangePage(0)"));
    ShowPage(0);

    m_view.SetText(ControlNamed("LblOpenedName"), "");
    m_view.SetText(ControlNamed("LblSaveName"), "");
    m_view.SetText(ControlNamed("Form1"), m_programTitle);

    RefreshDisplay(true);
    m_plan.Ready = true;
}

void Form1Core::ShowSlotBank(int bank)
{
    for (int k = 0; k < kRowCount; ++k) {
        // Bank 0 captions are "0" to "9", while bank 3 gives "30" to "39". A load button is
        // enabled only when its slot, bank*10+k, exists.
        const std::string caption = bank == 0 ? FormatInt(k) : FormatInt(bank) + FormatInt(k);
        m_view.SetText(RowControl("CmdSave", k), caption);
        m_view.SetText(RowControl("CmdLoad", k), caption);
        m_view.SetEnabled(RowControl("CmdLoad", k), m_workSlots[static_cast<std::size_t>(bank * kRowCount + k)].Exists);
    }
    m_bankSwitched = bank != 0;
    m_slotBank = bank;
    // `DescribeSlotButtons` reads the slot numbers back from the captions written above, so it
    // must run after them.
    NameRows({"CmdSave", "CmdLoad"});
    DescribeSlotButtons();
}

void Form1Core::NameControls()
{
    // Remembered so that `NameRows` later names rows in the same language as this full pass.
    m_namesLanguage = m_currentLanguage;
    for (const ControlSpec& control : MainWindowControls()) {
        m_view.SetAccessibleName(control.name,
                                 AccessibleNameOf(control.name, m_namesLanguage, m_plan.Page, m_slotBank));
    }
}

void Form1Core::NameRows(std::initializer_list<std::string_view> arrays)
{
    for (const std::string_view array : arrays) {
        for (int k = 0; k < kRowCount; ++k) {
            const std::string& name = RowName(array, k);
            m_view.SetAccessibleName(name, AccessibleNameOf(name, m_namesLanguage, m_plan.Page, m_slotBank));
        }
    }
}

int Form1Core::SlotShownIn(int column) const
{
    // The slot number is read back from the load button's caption ("34" gives slot 34) and clamped
    // to a valid slot.
    return std::clamp(RoundToInt32(ReadNumber(m_view.Text(RowControl("CmdLoad", column)))), 0, kSlotCount - 1);
}

void Form1Core::DescribeSlotButtons()
{
    for (int k = 0; k < kRowCount; ++k) {
        const std::string& title = m_workSlots[static_cast<std::size_t>(SlotShownIn(k))].Title;
        m_view.SetDescription(RowControl("CmdSave", k), title);
        m_view.SetDescription(RowControl("CmdLoad", k), title);
    }
}

void Form1Core::OnCommonAudioBitrateChanged()
{
    // Only tracks that do not use their own audio take the new common rate; a track with
    // `AudioOwn` 1 keeps its rate.
    m_plan.AllAudioBitrate = ReadNumber(m_view.Text(ControlNamed("LblAllABit")));
    for (int i = 0; i <= std::min<int>(m_plan.LastTrackIndex, kLastTrackIndex); ++i) {
        Track& t = TrackAt(m_plan, i);
        if (t.AudioOwn == 0) {
            t.AudioBitrate = static_cast<float>(m_plan.AllAudioBitrate);
        }
    }
    // The full refresh shows the new audio rates and sets `Ready`, so the calculation that follows
    // can run.
    RefreshDisplay(true);
    RequestCalc();
}

} // namespace corvane::core
