#pragma once

#include <QMainWindow>

namespace corvane::ui {

/// The main window.
class Form1 : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;
};

} // namespace corvane::ui
