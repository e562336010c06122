/*
 * Puts off the loading of two standard icons until something asks about them. The style answers a
 * request for either extension arrow with an icon whose engine holds only the base style, the
 * icon's number and the option. The engine's first query of size, pixmap or nullness fetches the
 * real icon, and later ones use the icon kept. Other standard icons come from the base class
 * directly.
 */
#include "DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace voxlinga {

namespace {

// An icon that asks the style for itself at its first use.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option)
        : m_style(style), m_which(which)
    {
        // Copied because the caller's option need not live beyond the call, while the engine uses
        // it later.
        if (option)
            m_option = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon takes the scale second, unlike this function, which takes it last.
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // This loads the icon too, since only the style can tell.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("voxlinga-deferred"); }
    // A copy taken before the first use is still unloaded and will ask the style for itself.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon()
    {
        if (!m_loaded) {
            if (m_style)
                m_icon = m_style->standardIcon(m_which, m_option ? &*m_option : nullptr);
            // Set even when the style is gone: the icon then stays null and is not asked for
            // again.
            m_loaded = true;
        }
        return m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    // Of the option only what the arrows read is kept: the direction they point in.
    std::optional<QStyleOption> m_option;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    // The engine gets the base style, not this one, which would answer with another deferred icon
    // and so on without end.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, option));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace voxlinga
