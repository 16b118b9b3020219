#pragma once

#include "WindowTest.h"
#include "core/MediaProber.h"
#include "ui/Form1.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace corvane::testing {

/// Measures dropped files from a table of answers by file name, instead of the command-line program;
/// a file not in the table fails as a file that is no media does. Records the paths asked, in order.
class FakeProber : public core::MediaProber
{
public:
    std::string ProbeMediaLength(const std::string& path) override
    {
        probed.push_back(path);
        if (whileMeasuring) {
            whileMeasuring(path);
        }
        const auto slash = path.rfind('/');
        const auto answer = answers.find(slash == std::string::npos ? path : path.substr(slash + 1));
        return answer == answers.end() ? core::kProbeFailed : answer->second;
    }

    std::map<std::string, std::string> answers; ///< file name -> answer ("3,done...")
    std::vector<std::string> probed;
    /// When set, runs as each file is measured, before its answer is given.
    std::function<void(const std::string& path)> whileMeasuring;
};

/// A fresh program folder with the shipped resources, and the main window started on it with
/// scripted answers to its questions.
/// Drops `files` on `target` as a file manager does: the drag enters, then the drop lands in the middle of
/// the box. Gives whether the box took the drag; the drop is only sent when it did.
inline bool DropFiles(QWidget* target, const QStringList& files, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) {
        urls << QUrl::fromLocalFile(file);
    }
    data.setUrls(urls);
    const QPointF centre = QRectF(target->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
    return true;
}

class WindowFixture
{
public:
    /// Copies the resources; call first in a test's init().
    bool Prepare()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid()) {
            return false;
        }
        for (const char* resource : {"language.ini", "worksample.dat"}) {
            if (!QFile::copy(QStringLiteral(CORVANE_RESOURCES_DIR "/%1").arg(QLatin1String(resource)),
                             QDir(m_folder->path()).filePath(QLatin1String(resource)))) {
                return false;
            }
        }
        prompts = ScriptedPrompts();
        prober = FakeProber();
        return true;
    }

    /// Starts the window as on any run after the first: a defaults file is there already, naming
    /// `language` when it is written here. Its questions go to `prompts`, or with `realDialogs` to the
    /// real modal boxes; dropped files are measured by `prober`, or with `realProber` by the
    /// command-line program in the program folder.
    void StartAgain(const char* language = "Japanese", bool realDialogs = false, bool realProber = false)
    {
        QDir(m_folder->path()).mkpath(QStringLiteral("data"));
        QFile defaults(DataFile("default.ini"));
        if (!defaults.exists() && defaults.open(QIODevice::WriteOnly)) {
            defaults.write("[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\nToolTip=0\r\n"
                           "UserConst=1\r\nLanguage=");
            defaults.write(language);
            defaults.write("\r\n");
            defaults.close();
        }
        StartWindow(realDialogs, realProber);
    }

    /// Starts the window on the folder as it is; its questions go to `prompts`, or with `realDialogs`
    /// to the real modal boxes; dropped files are measured by `prober`, or with `realProber` by the
    /// command-line program in the program folder.
    void StartWindow(bool realDialogs = false, bool realProber = false)
    {
        window = std::make_unique<ui::Form1>(m_folder->path().toStdString(), realDialogs ? nullptr : &prompts,
                                             realProber ? nullptr : &prober);
        window->StartUp();
    }

    /// Closes the window and checks that every scripted answer was used and nothing else was asked.
    QString Finish()
    {
        window.reset();
        m_folder.reset();
        return QString::fromStdString(prompts.Problem());
    }

    /// The window's control `name`. A missing one fails the test (see `FindOrFail`).
    template <typename T>
    T* Find(const char* name)
    {
        return FindOrFail<T>(window.get(), name);
    }

    /// A file beside the program.
    QString ProgramFile(const char* name) const { return QDir(m_folder->path()).filePath(QLatin1String(name)); }

    QString DataFile(const char* name) const
    {
        return QDir(m_folder->path()).filePath(QStringLiteral("data/%1").arg(QLatin1String(name)));
    }

    /// Puts a measuring helper beside the program that writes its process id into the file it gives back and
    /// then hangs, as a helper stuck on a read does.
    QString InstallHangingHelper()
    {
        QFile helper(ProgramFile("mpeg-corvane-cli"));
        const QString pidFile = ProgramFile("helper.pid");
        if (!helper.open(QIODevice::WriteOnly) ||
            helper.write("#!/bin/sh\necho $$ >'" + pidFile.toLocal8Bit() + "'\nexec sleep 600\n") < 0) {
            return {};
        }
        helper.close();
        return helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ? pidFile : QString();
    }

    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScriptedPrompts prompts;
    FakeProber prober;
    std::unique_ptr<ui::Form1> window;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace corvane::testing

/// In a test's cleanup(): closes the window of `fixture` and fails the test when a scripted answer was
/// left unused or something else was asked.
#define CORVANE_VERIFY_FINISHED(fixture)                                                                               \
    do {                                                                                                               \
        const QString problem = (fixture).Finish();                                                                    \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (false)
