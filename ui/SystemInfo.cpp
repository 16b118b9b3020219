/*
 * Gives the About box its view of the Linux desktop and starts the system information program.
 * DesktopServices has no registry and answers a single value: the path of the first program of
 * kSystemInfoPrograms found in its search folders. LaunchSystemInfo asks the services for that
 * path first, then for a folder holding the program, and tells the user when nothing started.
 */
#include "ui/SystemInfo.h"

#include "core/FixedTexts.h"
#include "core/Prompts.h"
#include "platform/ProgramSearch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <system_error>
#include <vector>

namespace corvane::ui {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; any other byte must match exactly. The four-iterator
    // std::equal gives false when the lengths differ.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

DesktopServices::DesktopServices(QStringList searchPath)
    : m_searchPath(std::move(searchPath))
{}

RegistryText DesktopServices::ReadRegistryText(RegistryRoot root, std::string_view keyPath,
                                               std::string_view valueName) const
{
    // Any other root, key or value name finds nothing, so the location key used by
    // LaunchSystemInfo is never found here.
    if (root != RegistryRoot::LocalMachine || !SameIgnoringCase(keyPath, kSystemInfoKey) ||
        !SameIgnoringCase(valueName, kSystemInfoPathValue)) {
        return {};
    }
    std::vector<std::filesystem::path> folders;
    for (const QString& folder : m_searchPath) {
        folders.emplace_back(folder.toStdString());
    }
    // The order of kSystemInfoPrograms decides which program wins when several are installed.
    for (const std::string_view program : kSystemInfoPrograms) {
        if (const auto found = platform::FindProgram(program, folders)) {
            return {true, found->string()};
        }
    }
    return {};
}

bool DesktopServices::FileExists(const std::filesystem::path& path) const
{
    std::error_code error;
    // The error_code overload gives false instead of throwing when the path is missing or cannot
    // be examined.
    return std::filesystem::is_regular_file(path, error);
}

bool DesktopServices::StartProgram(const std::filesystem::path& path)
{
    // The path goes to the program loader as it is: no shell ever reads it.
    return QProcess::startDetached(QString::fromStdString(path.string()), {});
}

bool DesktopServices::OpenUrl(const QUrl& url)
{
    return OpenWithDesktop(url);
}

bool OpenWithDesktop(const QUrl& url)
{
    if (url.isLocalFile()) {
        // A local document needs a web page handler. xdg-mime is asked for it, and an empty answer
        // after a normal exit within 3000 ms means there is none. A missing xdg-mime, a timeout or
        // a crash falls through to openUrl.
        const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (!query.isEmpty()) {
            QProcess process;
            process.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
            if (process.waitForFinished(3000) && process.exitStatus() == QProcess::NormalExit &&
                process.readAllStandardOutput().trimmed().isEmpty()) {
                return false;
            }
        }
    }
    return QDesktopServices::openUrl(url);
}

void LaunchSystemInfo(SystemServices& services, core::Prompts& prompts, std::string_view language)
{
    const RegistryText program =
        services.ReadRegistryText(RegistryRoot::LocalMachine, kSystemInfoKey, kSystemInfoPathValue);
    bool started = false;
    if (program.found) {
        started = services.StartProgram(program.text);
    } else {
        const RegistryText folder =
            services.ReadRegistryText(RegistryRoot::LocalMachine, kSystemInfoLocationKey, kSystemInfoLocationValue);
        if (folder.found) {
            const std::filesystem::path file = std::filesystem::path(folder.text) / kSystemInfoProgramName;
            // The file test comes first, so a missing program is never handed to StartProgram.
            started = services.FileExists(file) && services.StartProgram(file);
        }
    }
    if (!started) {
        prompts.MsgBox(core::FixedTextIn(core::FixedText::NoSystemInfo, language), core::MessageButtons::Ok);
    }
}

} // namespace corvane::ui
