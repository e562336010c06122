#include "FirstPaint.h"

#include "StatusBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWindow>

namespace voxlinga {

namespace {

// About what the input box shows at first: a whole book kept in it is not drawn.
constexpr qsizetype kShownCharacters = 400;

QStringList shownTexts(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return {label->text()};
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return {button->text()};
    if (const auto* menuBar = qobject_cast<const QMenuBar*>(&widget)) {
        QStringList titles;
        for (const QAction* menu : menuBar->actions())
            titles << menu->text();
        return titles;
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget)) {
        QString shown = edit->placeholderText();
        for (QTextBlock block = edit->document()->firstBlock(); block.isValid() && shown.size() < kShownCharacters;
             block = block.next())
            shown += block.text().left(kShownCharacters);
        return {shown};
    }
    if (const auto* statusBar = qobject_cast<const StatusBar*>(&widget)) {
        QStringList panels;
        for (int panel = 0; panel < statusBar->panelCount(); ++panel)
            panels << statusBar->panelText(panel);
        return panels;
    }
    return {};
}

} // namespace

void prepareFirstPaint(const QWidget& window)
{
    if (!window.windowHandle() || window.windowHandle()->isExposed())
        return;
    // The picture's kind and scale are the window's, so its glyphs are the ones the window
    // will draw, kept by the fonts for it.
    const qreal scale = window.devicePixelRatioF();
    QPixmap scratch(window.size() * scale);
    scratch.setDevicePixelRatio(scale);
    scratch.fill(); // text is blended onto what is there
    QPainter painter(&scratch);
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        painter.setFont(widget->font());
        for (const QString& text : shownTexts(*widget))
            painter.drawText(window.rect(), Qt::TextWrapAnywhere | Qt::TextShowMnemonic, text);
    }
}

} // namespace voxlinga
