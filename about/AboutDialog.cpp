#include "AboutDialog.h"

#include "Fonts.h"
#include "InstallationSettings.h"
#include "ObjectNames.h"
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QtMath>

#include <algorithm>

namespace voxlinga {
namespace {

const QColor kCream(255, 251, 240);
const QColor kMaroon(128, 0, 0);
const QColor kShadowGrey(111, 115, 115);
const QString kBrand = QStringLiteral("Quibrel");
// The details' lines: as close as the original face had them, closer still when a long text needs
// it to end above the window's bottom, never so close that lines touch.
constexpr int kDetailsLineHeightPercent = 75;
constexpr int kDetailsClosestLineHeightPercent = 65;

// A fixed-width Korean face for the brand; Noto's monospaced KR face is the nearest relative.
QFont brandFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("@GungsuhChe"), QStringLiteral("GungsuhChe"),
                      QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("DejaVu Sans Mono")});
    font.setPixelSize(56);
    font.setBold(true);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The picture's lower-left pixel names the colour that is not drawn.
QPixmap transparentPicture(const QString& path)
{
    QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

// The CJK stand-ins for "宋体" have much taller lines than the original face;
// closer lines keep the text about as dense as it was designed. Mail and web
// addresses wider than the label may break after "@" and "." instead of being
// cut off at its right edge.
QString detailsHtml(const QStringList& lines, int lineHeightPercent)
{
    QStringList escaped;
    for (QString line : lines) {
        line.replace(QLatin1Char('@'), QStringLiteral("@\u200b"));
        line.replace(QLatin1Char('.'), QStringLiteral(".\u200b"));
        escaped << line.toHtmlEscaped();
    }
    return QStringLiteral("<p style=\"line-height:%1%; white-space:pre-wrap\">%2</p>")
        .arg(lineHeightPercent)
        .arg(escaped.join(QStringLiteral("<br>")));
}

} // namespace

AboutDialog::AboutDialog(QWidget* mainWindow, const InstallationSettings& installation, const QString& programPath)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_programPath(programPath), m_makerName(installation.makerName), m_feedbackAddress(installation.feedbackAddress),
      m_webSiteText(installation.webSiteText), m_makerNotice(installation.makerNotice)
{
    setObjectName(QLatin1String(objectName::aboutDialog));
    setWindowTitle(QCoreApplication::translate("voxlinga::AboutDialog", "关于Voxlinga"));
    setFixedSize(382, 214);
    setFont(songFont(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kCream);
    setPalette(palette);
    setAutoFillBackground(true);

    // Created in this order so that later labels lie over earlier ones.
    m_picture = new QLabel(this);
    m_picture->setObjectName(QLatin1String(objectName::aboutPicture));
    const QPixmap picture = transparentPicture(QStringLiteral(":/about/about.png"));
    m_picture->setPixmap(picture);
    m_picture->setGeometry(QRect(QPoint(0, 0), picture.isNull() ? QSize(150, 214) : picture.size()));

    m_details = makeLabel(this, objectName::aboutDetails, songFont(13), kMaroon);
    m_details->setTextFormat(Qt::RichText);
    // Without this the rich text would take the mouse and swallow the closing click.
    m_details->setTextInteractionFlags(Qt::NoTextInteraction);
    m_details->setWordWrap(true);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_details->setGeometry(160, 87, 178, 104);

    m_brandShadow = makeLabel(this, objectName::aboutBrandShadow, brandFont(), kShadowGrey);
    m_brandShadow->setText(kBrand);
    m_brandShadow->move(160, 19);
    m_brandShadow->adjustSize();
    // The grey shadow is not clickable: a click on its visible strip does nothing.
    m_brandShadow->installEventFilter(this);

    m_brand = makeLabel(this, objectName::aboutBrand, brandFont(), kMaroon);
    m_brand->setText(kBrand);
    m_brand->move(158, 16);
    m_brand->adjustSize();

    // Centre on the screen the main window is on (or the primary one).
    if (QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void AboutDialog::closeOnClick()
{
    close();
}

void AboutDialog::composeDetails()
{
    const QStringList lines = {
        QCoreApplication::translate("voxlinga::AboutDialog", "软件名称 : Voxlinga"),
        QCoreApplication::translate("voxlinga::AboutDialog", "软件性质 : 免费软件"),
        QCoreApplication::translate("voxlinga::AboutDialog", "软件版本 : ") +
            versionString(m_programPath, BuildNumber::Include),
        QCoreApplication::translate("voxlinga::AboutDialog", "软件作者 : ") + m_makerName,
        QCoreApplication::translate("voxlinga::AboutDialog", "作者邮箱 : ") + m_feedbackAddress,
        QCoreApplication::translate("voxlinga::AboutDialog", "作者网站 : ") + m_webSiteText,
        // The syllables are a person's recordings, whose licence (CC BY-SA 4.0) asks for this
        // credit. It takes the place of the blank line, as the window has room for no more lines.
        QCoreApplication::translate("voxlinga::AboutDialog", "真人录音 : 「粵音資料集叢」"),
        m_makerNotice.leftJustified(25, QLatin1Char(' ')),
    };
    m_detailsText = lines.join(QLatin1Char('\r'));
    // Keeps its width and takes the height of its text. Closer lines end the text above the
    // bottom of its last line's letters, which the label must hold all the same.
    const int width = m_details->width();
    const QFontMetricsF metrics(m_details->font());
    const int lineHeight = qCeil(metrics.ascent() + metrics.descent() + qMax(metrics.leading(), qreal(0)));
    auto heightAt = [this, &lines, width, lineHeight](int percent) {
        m_details->setText(detailsHtml(lines, percent));
        return m_details->heightForWidth(width) + lineHeight - lineHeight * percent / 100;
    };
    const int room = height() - m_details->y();
    int percent = kDetailsLineHeightPercent;
    int labelHeight = heightAt(percent);
    while (labelHeight > room && percent > kDetailsClosestLineHeightPercent)
        labelHeight = heightAt(--percent);
    m_details->resize(width, labelHeight);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        composeDetails();
}

// The picture, the brand and the details ignore mouse buttons, so their clicks arrive here
// as well; a click counts when the button goes down and up on the window.
void AboutDialog::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void AboutDialog::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        closeOnClick();
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_brandShadow) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace voxlinga
