#pragma once

#include "UiScriptedPrompts.h"
#include "ui/Form1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace corvane::testing {

/// A fresh program folder with the shipped resources, and the main window started on it with
/// scripted answers to its questions.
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
        prompts = UiScriptedPrompts();
        return true;
    }

    /// Starts the window as on any run after the first: a defaults file is there already, naming
    /// `language` when it is written here. Its questions go to `prompts`, or with `realDialogs` to the
    /// real modal boxes.
    void StartAgain(const char* language = "Japanese", bool realDialogs = false)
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
        StartWindow(realDialogs);
    }

    /// Starts the window on the folder as it is; its questions go to `prompts`, or with `realDialogs`
    /// to the real modal boxes.
    void StartWindow(bool realDialogs = false)
    {
        window = std::make_unique<ui::Form1>(m_folder->path().toStdString(), realDialogs ? nullptr : &prompts);
        window->StartUp();
    }

    /// Closes the window and checks that every scripted answer was used and nothing else was asked.
    QString Finish()
    {
        window.reset();
        QString problem;
        if (!prompts.unexpected.isEmpty()) {
            problem = QStringLiteral("unexpected questions: ") + prompts.unexpected.join(QStringLiteral(" | "));
        } else if (!prompts.AllAnswered()) {
            problem = QStringLiteral("scripted answers were left over");
        }
        m_folder.reset();
        return problem;
    }

    template <typename T>
    T* Find(const char* name)
    {
        auto* widget = window->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }

    /// A file beside the program.
    QString ProgramFile(const char* name) const { return QDir(m_folder->path()).filePath(QLatin1String(name)); }

    QString DataFile(const char* name) const
    {
        return QDir(m_folder->path()).filePath(QStringLiteral("data/%1").arg(QLatin1String(name)));
    }

    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    UiScriptedPrompts prompts;
    std::unique_ptr<ui::Form1> window;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace corvane::testing
