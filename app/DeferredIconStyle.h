#pragma once

#include <QProxyStyle>

namespace voxlinga {

// The desktop's own style, except that the menu bar's and the tool bar's extension arrows
// are read from their pictures only when one is drawn. Qt's style reads them as the bars are
// made, which loads every installed image plugin at start-up; the arrows show only in a
// window too narrow for its bars.
class DeferredIconStyle : public QProxyStyle {
public:
    // The style of that name (the one the application already has, -style included).
    explicit DeferredIconStyle(const QString& baseStyleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace voxlinga
