#pragma once

#include "core/Languages.h"

#include <QCursor>
#include <QDialog>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>

class QLabel;

namespace corvane::core {
class Prompts;
}

namespace corvane::ui {

class QtPrompts;
class SystemServices;

/// frmAbout: the program's title and version, a description and a credit line. OK (also Enter and Esc)
/// closes it, "System info" starts the system's information program, and the "Home Page" link opens the
/// program's home page.
class AboutBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutBox)

public:
    /// `appFolder` is the program's folder, where the home page lies until the program has a public one.
    /// Notices go to `prompts`, or to a real message box over the box when none are given.
    AboutBox(std::filesystem::path appFolder, SystemServices& services, core::Prompts* prompts = nullptr,
             QWidget* parent = nullptr);
    ~AboutBox() override;

    /// The address the "Home Page" link opens: the help document beside the program.
    QUrl HomePage() const;

    /// Opens the home page. Nothing happens when its document is missing; when no application on the
    /// desktop opens it, a notice in the box's language gives its path.
    void OpenHomePage();

    /// The language of the box's notices: "English", or Japanese for anything else.
    void SetLanguage(std::string language) { m_language = std::move(language); }

    /// The pointer over the link: a hand pointing up, its fingertip at the hot spot (12, 1).
    static QCursor PointingHandCursor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::filesystem::path m_appFolder;
    SystemServices& m_services;
    std::unique_ptr<QtPrompts> m_ownPrompts;
    core::Prompts& m_prompts;
    QLabel* m_homePage = nullptr;
    std::string m_language{core::kJapanese};
};

} // namespace corvane::ui
