#include "MakerLinks.h"

#include <QCoreApplication>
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
    const QString subject =
        QStringLiteral("Voxlinga") + QCoreApplication::translate("voxlinga::MakerLinks", "软件用户意见或建议");
    return QStringLiteral("Mailto:") + feedbackAddress + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&cc=");
}

void setLinkOpener(LinkOpener opener)
{
    currentOpener() = std::move(opener);
}

void openLink(const QString& link)
{
    const QUrl url = QUrl::fromEncoded(link.toUtf8(), QUrl::TolerantMode);
    if (currentOpener())
        currentOpener()(url);
    else
        QDesktopServices::openUrl(url); // like the shell hand-over it replaces, the result is not examined
}

} // namespace voxlinga
