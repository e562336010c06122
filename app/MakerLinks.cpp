#include "MakerLinks.h"

#include <QDesktopServices>

namespace voxlinga {
namespace {

LinkOpener& currentOpener()
{
    static LinkOpener opener;
    return opener;
}

} // namespace

QString feedbackMailLink(const QString& feedbackAddress)
{
    const QString subject = QStringLiteral("Voxlinga") + QStringLiteral("软件用户意见或建议");
    return QStringLiteral("Mailto:") + feedbackAddress + QStringLiteral("?subject=")
        + QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&cc=");
}

int statusPanelAt(int x, const std::vector<int>& panelWidths, int barWidth)
{
    int left = 0;
    for (std::size_t i = 0; i < panelWidths.size(); ++i) {
        const bool last = i + 1 == panelWidths.size();
        const int width = last ? barWidth : panelWidths[i];
        if (left <= x && x < left + width)
            return static_cast<int>(i);
        left += width;
    }
    return -1;
}

void setLinkOpener(LinkOpener opener) { currentOpener() = std::move(opener); }

void openLink(const QString& link)
{
    const QUrl url = QUrl::fromEncoded(link.toUtf8(), QUrl::TolerantMode);
    if (currentOpener())
        currentOpener()(url);
    else
        QDesktopServices::openUrl(url); // like the shell hand-over it replaces, the result is not examined
}

} // namespace voxlinga
