#include "MessageBoxes.h"

#include <QCoreApplication>

namespace voxlinga {
namespace {

MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}

} // namespace

void setMessageHandler(MessageHandler handler)
{
    currentHandler() = std::move(handler);
}

void showMessage(QWidget* parent, const Message& message)
{
    if (currentHandler()) {
        currentHandler()(parent, message);
        return;
    }
    QMessageBox box(message.icon, message.caption, message.text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a file's name or a system's reason is never read as markup
    box.exec();
}

QString withClosingFullStop(const QString& text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + QLatin1Char('.');
    return text;
}

void showWarning(QWidget* parent, const std::exception& error)
{
    showMessage(parent, {QMessageBox::Warning, QCoreApplication::applicationName(),
                         withClosingFullStop(QString::fromUtf8(error.what()))});
}

} // namespace voxlinga
