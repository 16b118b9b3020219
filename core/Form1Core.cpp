#include "core/Form1Core.h"

#include "core/Controls.h"
#include "core/Events.h"
#include "core/Keys.h"
#include "core/NumberText.h"
#include "core/NumericEditing.h"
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
    return static_cast<MpegMode>(std::clamp(value, 0, kMpegModeCount - 1));
}

Track& TrackAt(PlanState& plan, int index)
{
    return plan.Tracks[static_cast<std::size_t>(index)];
}

} // namespace

std::string SizeLabelText(double megabytes)
{
    return EnsureDecimalPoint(FormatDouble(RoundToOneDecimal(megabytes))) + "MB";
}

Form1Core::Form1Core(View& view, EventRouter& events, Prompts& prompts)
    : m_view(view)
    , m_prompts(prompts)
    , m_programTitle(kProgramTitle)
{
    RegisterHandlers(events);
}

void Form1Core::StartUp()
{
    m_plan.LastTrackIndex = kLastTrackIndex;
    m_plan.UsedTracks = 0;
    m_plan.Ready = false;
    m_plan.Calculating = false;
    Clear();
    CollectInputs();
}

void Form1Core::RequestCalc()
{
    if (!m_plan.Calculating) {
        CalcBitrates();
    }
}

void Form1Core::CalcBitrates()
{
    if (!m_plan.Ready) {
        return;
    }
    m_plan.Calculating = true;
    CollectInputs();
    ComputeBitrates(m_plan);
    RefreshDisplay(false);
    m_plan.Calculating = false;
}

void Form1Core::CollectInputs()
{
    m_plan.MediaSize = ReadNumber(m_view.Text("MSize"));
    m_plan.Format = m_view.Selected("OptFormat(0)") ? MediaFormat::VideoCD : MediaFormat::HDD;
    m_plan.Unit = m_view.Selected("OptByte(0)") ? KbUnit::Bytes1000 : KbUnit::Bytes1024;
    for (int k = 0; k < kMpegModeCount; ++k) {
        if (m_view.Selected(RowName("OptMpeg", k))) {
            m_plan.Mode = static_cast<MpegMode>(k);
        }
    }

    for (int r = 0; r < kRowCount; ++r) {
        Track& t = TrackAt(m_plan, m_plan.Page * kRowCount + r);
        t.VideoFixed = static_cast<float>(m_view.Value(RowName("VideoCHK", r)));
        t.AudioOwn = static_cast<std::int16_t>(m_view.Value(RowName("AudioCHK", r)));
        const std::string video = m_view.Text(RowName("VideoBit", r));
        t.VideoBitrate = video.empty() ? 0 : RoundToInt32(ReadNumber(video));
        m_plan.VideoBoxEmpty[static_cast<std::size_t>(r)] = video.empty();
        t.AudioBitrate = static_cast<float>(ReadNumber(m_view.Text(RowName("AudioBit", r))));
        t.Length = static_cast<float>(ReadNumber(m_view.Text(RowName("LengthS", r))));
    }

    m_plan.UsedTracks = 0;
    for (int i = std::min<int>(m_plan.LastTrackIndex, kLastTrackIndex); i >= 0; --i) {
        if (TrackAt(m_plan, i).Length != 0) {
            m_plan.UsedTracks = static_cast<std::int16_t>(i + 1);
            break;
        }
    }
}

void Form1Core::RefreshDisplay(bool fullRefresh)
{
    m_plan.Ready = false;

    m_view.Select(RowName("OptFormat", static_cast<int>(m_plan.Format)));
    m_view.Select(RowName("OptByte", static_cast<int>(m_plan.Unit)));
    m_view.Select(RowName("OptMpeg", static_cast<int>(m_plan.Mode)));

    for (int r = 0; r < kRowCount; ++r) {
        // Each write below may run handlers; the track is read afresh after each.
        const int i = m_plan.Page * kRowCount + r;
        const Track& t = TrackAt(m_plan, i);

        const bool fixed = t.VideoFixed == 1;
        m_view.SetValue(RowName("VideoCHK", r), static_cast<int>(t.VideoFixed));
        m_view.SetEnabled(RowName("VideoBit", r), fixed);
        m_view.SetEnabled(RowName("UDVideoBit", r), fixed);

        const bool ownAudio = t.AudioOwn == 1;
        m_view.SetValue(RowName("AudioCHK", r), t.AudioOwn);
        m_view.SetEnabled(RowName("AudioBit", r), ownAudio);
        m_view.SetEnabled(RowName("UDAudioBit", r), ownAudio);

        // A fixed row keeps what was typed except on a full refresh, an automatic row shows the
        // computed rate, a row without length shows "0", and a row whose box was left empty stays empty.
        const std::string& videoBox = RowName("VideoBit", r);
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

        if (fullRefresh) {
            m_view.SetText(RowName("AudioBit", r), FormatFloat(t.AudioBitrate));
            m_view.SetText(RowName("LengthS", r), FormatFloat(t.Length));
        }
        m_view.SetText(RowName("InfoLabel", r), SizeLabelText(t.SizeMB));
    }

    const std::int32_t wholeSeconds = RoundToInt32(m_plan.TotalSeconds);
    m_view.SetText("LblTime", FormatInt(wholeSeconds / 3600) + ":" + FormatInt(wholeSeconds % 3600 / 60) + ":" +
                                  FormatInt(wholeSeconds % 60));
    m_view.SetText("AudioVolLabel", SizeLabelText(m_plan.AudioSizeMB));
    m_view.SetText("UsedLabel", FormatInt(m_plan.UsedTracks));
    m_view.SetText("VideoVolLabel", SizeLabelText(static_cast<double>(m_plan.VideoSizeKB) / 1024));
    m_view.SetText("VideoAudioVolLabel", SizeLabelText(StreamSizeMB(m_plan)));
    m_view.SetText("SumtimeLabel", FormatDouble(RoundToOneDecimal(m_plan.TotalSeconds)));
    if (fullRefresh) {
        m_view.SetText("MSize", FormatDouble(m_plan.MediaSize));
    }
    // Selecting another page option runs its click: the nested ShowPage shows the plan's page.
    m_view.Select(RowName("ChangePage", m_plan.Page));
    m_view.SetText("LblAllABit", FormatDouble(m_plan.AllAudioBitrate));

    m_plan.Ready = true;
}

void Form1Core::ShowPage(int page)
{
    page = std::clamp(page, 0, kPageCount - 1);
    for (int k = 0; k < kRowCount; ++k) {
        // The last two characters of "0" and the number: "01" .. "70".
        std::string number = FormatInt(page * kRowCount + k + 1);
        number.insert(0, 1, '0');
        m_view.SetText(RowName("TrackNoLabel", k), number.substr(number.size() - 2));
    }
    m_plan.Page = static_cast<std::int16_t>(page);
    RefreshDisplay(true);
}

void Form1Core::Clear()
{
    m_plan.Ready = false;

    for (int i = 0; i <= std::min<int>(m_plan.LastTrackIndex, kLastTrackIndex); ++i) {
        Track& t = TrackAt(m_plan, i);
        t.VideoFixed = 0;
        t.VideoBitrate = 0;
        t.AudioOwn = 0;
        t.AudioBitrate = m_defaults.DefaultAudioBitrate;
        t.Length = 0;
        t.SizeMB = 0;
    }

    m_plan.MediaSize = m_defaults.DefaultMediaSize;
    m_plan.AllAudioBitrate = m_defaults.DefaultAudioBitrate;
    m_view.SetText("MSize", FormatInt(m_defaults.DefaultMediaSize));
    m_view.SetText("LblAllABit", FormatInt(m_defaults.DefaultAudioBitrate));

    m_plan.VideoSizeKB = 0;
    m_plan.AudioSizeMB = 0;
    m_plan.UsedTracks = 0;
    m_plan.TotalSeconds = 0;

    // Any non-zero format or unit stands for the second option, as the window reads them.
    m_plan.Unit = m_defaults.DefaultUnit == 0 ? KbUnit::Bytes1000 : KbUnit::Bytes1024;
    m_plan.Format = m_defaults.DefaultFormat == 0 ? MediaFormat::VideoCD : MediaFormat::HDD;
    m_plan.Mode = ToMode(m_defaults.DefaultMode);
    m_plan.UserMuxRatio = m_defaults.DefaultUserMuxRatio;

    m_view.Select("ChangePage(0)");
    ShowPage(0);

    m_view.SetText("LblOpenedName", "");
    m_view.SetText("LblSaveName", "");
    m_view.SetText("Form1", m_programTitle);

    RefreshDisplay(true);
    m_plan.Ready = true;
}

void Form1Core::ShowSlotBank(int bank)
{
    for (int k = 0; k < kRowCount; ++k) {
        const std::string caption = bank == 0 ? FormatInt(k) : FormatInt(bank) + FormatInt(k);
        m_view.SetText(RowName("CmdSave", k), caption);
        m_view.SetText(RowName("CmdLoad", k), caption);
        m_view.SetEnabled(RowName("CmdLoad", k), m_workSlots[static_cast<std::size_t>(bank * kRowCount + k)].Exists);
    }
    m_bankSwitched = bank != 0;
}

void Form1Core::OnCommonAudioBitrateChanged()
{
    m_plan.AllAudioBitrate = ReadNumber(m_view.Text("LblAllABit"));
    for (int i = 0; i <= std::min<int>(m_plan.LastTrackIndex, kLastTrackIndex); ++i) {
        Track& t = TrackAt(m_plan, i);
        if (t.AudioOwn == 0) {
            t.AudioBitrate = static_cast<float>(m_plan.AllAudioBitrate);
        }
    }
    RefreshDisplay(true);
    RequestCalc();
}

void Form1Core::RegisterHandlers(EventRouter& events)
{
    using K = EventKind;
    const auto calcWhenReady = [this](Event&, int) {
        if (m_plan.Ready) {
            RequestCalc();
        }
    };
    for (auto box : {"MSize", "VideoBit", "AudioBit", "LengthS"}) {
        events.On(box, K::Change, calcWhenReady);
    }

    events.On("VideoCHK", K::Click, [this](Event&, int) { RequestCalc(); });
    events.On("AudioCHK", K::Click, [this](Event&, int r) {
        // Back to the common audio bitrate when the row's own is switched off.
        if (m_view.Value(RowName("AudioCHK", r)) == 0) {
            m_view.SetText(RowName("AudioBit", r), m_view.Text("LblAllABit"));
        }
        RequestCalc();
    });

    events.On("OptFormat", K::Click, [this](Event&, int k) {
        m_plan.Format = static_cast<MediaFormat>(k);
        RequestCalc();
    });
    events.On("OptByte", K::Click, [this](Event&, int k) {
        m_plan.Unit = static_cast<KbUnit>(k);
        RequestCalc();
    });
    events.On("OptMpeg", K::Click, [this](Event&, int k) {
        m_plan.Mode = static_cast<MpegMode>(k);
        RequestCalc();
    });
    // Pressing an option hands the focus to the off-screen button, so no option shows a focus frame.
    for (auto group : {"OptFormat", "OptByte", "OptMpeg"}) {
        events.On(group, K::MouseDown, [this](Event&, int) { m_view.SetFocus(kFocusSink); });
    }

    events.On("ChangePage", K::Click, [this](Event&, int k) {
        ShowPage(k);
        if (m_plan.Ready) {
            m_view.SetFocus(kFocusSink);
        }
    });
    events.On("ChangePage", K::MouseDown, [this](Event&, int) {
        if (m_plan.Ready) {
            m_view.SetFocus(kFocusSink);
        }
    });

    // The menu: Clear (index 0). The other commands belong to the work files and the dialogs.
    events.On("mnuMenu", K::Click, [this](Event&, int index) {
        if (index == 0) {
            Clear();
        }
    });

    // The window sees every key first: Shift alone shows slots 20..29 and Ctrl alone 10..19 on both
    // button rows, until the key is released.
    events.On("Form1", K::KeyDown, [this](Event& e, int) {
        if ((e.shift == modifiers::kShift || e.shift == modifiers::kCtrl) && !m_bankSwitched) {
            ShowSlotBank(e.shift == modifiers::kShift ? 2 : 1);
        }
    });
    events.On("Form1", K::KeyUp, [this](Event& e, int) {
        if (m_bankSwitched && (e.key == keys::kShiftKey || e.key == keys::kCtrlKey)) {
            ShowSlotBank(0);
        }
    });

    // A double-click on a size box clears its row.
    events.On("InfoLabel", K::DoubleClick, [this](Event&, int r) {
        m_view.SetValue(RowName("VideoCHK", r), 0);
        m_view.SetValue(RowName("AudioCHK", r), 0);
        m_view.SetText(RowName("VideoBit", r), "0");
        m_view.SetText(RowName("AudioBit", r), FormatDouble(m_plan.AllAudioBitrate));
        m_view.SetText(RowName("LengthS", r), "0");
        m_view.SetFocus(RowName("LengthS", r));
        RefreshDisplay(false);
        CalcBitrates();
    });

    events.On("UDAllAudioBit", K::Change, [this](Event&, int) { OnCommonAudioBitrateChanged(); });
    events.On("ChkOnTop", K::Click, [this](Event&, int) { m_view.SetTopMost(m_view.Value("ChkOnTop")); });

    // Boxes that only the program writes take no keys. A click on one takes the focus away from the box
    // the user left, so that a key typed next edits no other box.
    const auto discard = [](Event& e, int) { e.key = 0; };
    for (auto box : {"LblAllABit", "InfoLabel"}) {
        events.On(box, K::KeyPress, discard);
        events.On(box, K::KeyDown, discard);
        events.On(box, K::MouseDown, [this](Event&, int) { m_view.SetFocus(kFocusSink); });
    }

    // The numeric fields refuse every key that would leave something other than a number within
    // their limits, and step their value with Up and Down.
    for (auto field : {"MSize", "LengthS", "VideoBit", "AudioBit"}) {
        events.On(field, K::KeyPress, [this](Event& e, int) {
            const auto rule = FindNumericField(e.control);
            const std::string text = m_view.Text(e.control);
            const std::string clipboard = e.key == keys::kPaste ? m_view.ClipboardText() : std::string();
            e.key = FilterNumericKey(e.key, {text, e.selectionStart, e.selectionLength}, *rule, clipboard);
            if (e.key == 0) {
                m_view.Beep();
            }
        });
    }
    for (auto field : {"MSize", "LengthS", "VideoBit"}) {
        events.On(field, K::KeyDown, [this](Event& e, int) {
            if (e.key != keys::kUp && e.key != keys::kDown) {
                return;
            }
            const std::string control(e.control);
            const int key = e.key;
            // The arrow only steps the number; it does not also move the caret.
            e.key = 0;
            m_view.SetText(control, StepByArrowKey(key, m_view.Text(control), e.shift));
        });
    }
}

} // namespace corvane::core
