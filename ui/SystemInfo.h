#pragma once

#include <QStringList>
#include <QUrl>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::core {
class Prompts;
}

namespace corvane::ui {

/// The roots of the registry paths the program asks for.
enum class RegistryRoot
{
    LocalMachine,
    CurrentUser,
};

/// The answer of a registry read: the text is empty when nothing was found.
struct RegistryText
{
    bool found = false;
    std::string text;
};

/// Where the system's information program is registered: the program's full path, or the folder
/// holding "MSINFO32.EXE".
inline constexpr std::string_view kSystemInfoKey = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
inline constexpr std::string_view kSystemInfoPathValue = "PATH";
inline constexpr std::string_view kSystemInfoLocationKey = R"(SOFTWARE\Microsoft\Shared Tools Location)";
inline constexpr std::string_view kSystemInfoLocationValue = "MSINFO";
inline constexpr std::string_view kSystemInfoProgramName = "MSINFO32.EXE";

/// What the About box asks of the system: registry reads, a file test, starting a program and opening
/// a document or address. The program uses `DesktopServices`; tests put a fake in its place.
class SystemServices
{
public:
    virtual ~SystemServices() = default;

    /// The text value `valueName` under `keyPath` of `root`; key paths and value names match in any
    /// letter case.
    virtual RegistryText ReadRegistryText(RegistryRoot root, std::string_view keyPath,
                                          std::string_view valueName) const = 0;
    /// Whether a file (not a folder) exists at `path`.
    virtual bool FileExists(const std::filesystem::path& path) const = 0;
    /// Starts the program at `path` without arguments and without a shell; false when it could not start.
    virtual bool StartProgram(const std::filesystem::path& path) = 0;
    /// Opens a document or web address with the desktop's default application.
    virtual bool OpenUrl(const QUrl& url) = 0;

protected:
    SystemServices() = default;
    SystemServices(const SystemServices&) = default;
    SystemServices& operator=(const SystemServices&) = default;
};

/// System information programs of the Linux desktops, the first found on the search path standing in for
/// the registered one.
inline constexpr std::array<std::string_view, 8> kSystemInfoPrograms{
    "hardinfo2", "hardinfo",          "gnome-system-monitor", "plasma-systemmonitor",
    "ksysguard", "xfce4-taskmanager", "mate-system-monitor",  "lxtask",
};

/// The Linux desktop as the About box sees it. It has no registry: the only value it knows is the
/// "PATH" of `kSystemInfoKey` under the local machine, the full path of the first of
/// `kSystemInfoPrograms` found on the search path; every other read finds nothing. Programs start
/// detached from this one; documents open through QDesktopServices.
class DesktopServices final : public SystemServices
{
public:
    /// `searchPath` holds the folders to look for the programs in; empty means the PATH of the process.
    explicit DesktopServices(QStringList searchPath = {});

    RegistryText ReadRegistryText(RegistryRoot root, std::string_view keyPath,
                                  std::string_view valueName) const override;
    bool FileExists(const std::filesystem::path& path) const override;
    bool StartProgram(const std::filesystem::path& path) override;
    bool OpenUrl(const QUrl& url) override;

private:
    QStringList m_searchPath;
};

/// Opens a document or web address with the desktop's default application. False when the desktop
/// has none: no opener at all, or, for a local document, no application registered for web pages
/// (the opener would start and fail without a word).
bool OpenWithDesktop(const QUrl& url);

/// Starts the system's information program: the one registered under "PATH" of `kSystemInfoKey`, or else
/// "MSINFO32.EXE" in the folder registered under `kSystemInfoLocationKey`. When neither is registered, the
/// file is missing or the program does not start, the user is told that no system information is
/// available, in `language`. A registered path that fails ends there: the folder is not consulted.
void LaunchSystemInfo(SystemServices& services, core::Prompts& prompts, std::string_view language);

} // namespace corvane::ui
