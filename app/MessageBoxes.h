#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace voxlinga {

struct Message {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
};

// Every message box of the program goes through here, so tests can answer them ahead of time.
using MessageHandler = std::function<void(QWidget* parent, const Message& message)>;
void setMessageHandler(MessageHandler handler); // an empty handler restores real boxes
void showMessage(QWidget* parent, const Message& message);

// Error texts end in a full stop unless their last character already sorts at or below it.
QString withClosingFullStop(const QString& text);

// Shows what went wrong as a warning under the program's name, its text ending in a full stop.
void showWarning(QWidget* parent, const std::exception& error);

} // namespace voxlinga
