#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace voxlinga {

// The mail link for comments and suggestions. Its subject is percent-encoded as UTF-8,
// which is what mail programs on Linux expect of a mailto link.
QString feedbackMailLink(const QString& feedbackAddress);

// The status bar panel under x: each panel spans [left, left + width); the last one
// reaches to the bar's full width and beyond. -1 when x lies left of every panel.
int statusPanelAt(int x, const std::vector<int>& panelWidths, int barWidth);

// Links go to the desktop's handler (xdg-open) through here, so tests can catch them.
using LinkOpener = std::function<void(const QUrl& link)>;
void setLinkOpener(LinkOpener opener); // an empty opener restores the desktop's
void openLink(const QString& link);

} // namespace voxlinga
