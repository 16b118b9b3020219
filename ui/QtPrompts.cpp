#include "ui/QtPrompts.h"

#include "core/Version.h"
#include "ui/InputBox.h"

#include <QMessageBox>

namespace corvane::ui {

namespace {

// A carriage return alone or with a line feed starts a new line.
QString LineBreaks(std::string_view text)
{
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtPrompts::QtPrompts(QWidget* parent)
    : m_parent(parent)
{}

core::MessageAnswer QtPrompts::MsgBox(std::string_view text, core::MessageButtons buttons)
{
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == core::MessageButtons::OkCancel) {
        standard = QMessageBox::Ok | QMessageBox::Cancel;
    } else if (buttons == core::MessageButtons::YesNo) {
        standard = QMessageBox::Yes | QMessageBox::No;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(core::kProgramTitle), LineBreaks(text), standard, m_parent);
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return core::MessageAnswer::Ok;
    case QMessageBox::Yes:
        return core::MessageAnswer::Yes;
    case QMessageBox::No:
        return core::MessageAnswer::No;
    default:
        return buttons == core::MessageButtons::YesNo ? core::MessageAnswer::No : core::MessageAnswer::Cancel;
    }
}

std::string QtPrompts::fInputBox(std::string_view caption, std::string_view message, std::string_view initial,
                                 std::string_view secret, std::size_t maxBytes)
{
    return InputBox::fInputBox(m_parent, ToQt(caption), ToQt(message), ToQt(initial), ToQt(secret), maxBytes);
}

int QtPrompts::fOrgMsgBox(std::string_view caption, std::string_view message, std::string_view button1,
                          std::string_view button2)
{
    return OrgMsgBox::fOrgMsgBox(m_parent, ToQt(caption), ToQt(message), ToQt(button1), ToQt(button2));
}

} // namespace corvane::ui
