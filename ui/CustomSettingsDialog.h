#pragma once

#include "core/Paths.h"
#include "settings/CustomSettings.h"

#include <QDialog>

#include <memory>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::core {
class Prompts;
}

namespace corvane::ui {

class FieldEdit;
class QtPrompts;

/// frmDefalut, the Custom Settings dialog: edits the defaults file. It loads when it is built: the four
/// language captions, then the values of the defaults file in either of its forms. OK replaces the file
/// with the eight keys of the dialog and closes; Cancel, Esc and the close box close it and write
/// nothing. Pressing an option button hands the focus to the off-screen `Command1`; pressing a language
/// button also tells the user that the program must be restarted.
class CustomSettingsDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomSettingsDialog)

public:
    /// `currentLanguage` names the section of the language file the captions come from. The restart
    /// notice goes to `prompts`, or to a real message box over the dialog when none are given.
    CustomSettingsDialog(const core::ProgramPaths& paths, std::string currentLanguage, core::Prompts* prompts = nullptr,
                         QWidget* parent = nullptr);
    ~CustomSettingsDialog() override;

    /// Sets the captions of the two value labels, the mux ratio label and the check box from the
    /// language file.
    void ApplyDialogLanguage();

    /// What the controls show now.
    settings::CustomSettings Values() const;

    /// The language the program uses from now on: the one OK stored, or the one the dialog was opened
    /// with while OK has not been pressed.
    const std::string& CurrentLanguage() const { return m_currentLanguage; }

    /// How often a refused key in the mux ratio field beeped: the beep itself cannot be heard by a test.
    int BeepCount() const { return m_beeps; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Show(const settings::CustomSettings& values);
    void EnableMuxRatio(bool enabled);
    void PressOk();
    void PressOption(QPushButton* button, int group, int index, Qt::MouseButton mouseButton);

    core::ProgramPaths m_paths;
    std::string m_currentLanguage;
    std::unique_ptr<QtPrompts> m_ownPrompts;
    core::Prompts& m_prompts;

    QLabel* m_mediaSizeCaption = nullptr;
    QLineEdit* m_mediaSize = nullptr;
    QLabel* m_audioBitrateCaption = nullptr;
    QLabel* m_audioBitrate = nullptr;
    QButtonGroup* m_groups[4] = {}; ///< OptFormat, OptByte, OptMpeg, OptLang
    QLabel* m_muxRatioCaption = nullptr;
    FieldEdit* m_userConst = nullptr;
    QCheckBox* m_toolTip = nullptr;
    QPushButton* m_focusSink = nullptr;
    int m_beeps = 0;
};

} // namespace corvane::ui
