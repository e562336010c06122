#include "TFrm_About.h"

#include "Fonts.h"
#include "InstallationSettings.h"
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
// Label2's lines: as close as the original face had them, closer still when a long text needs
// it to end above the window's bottom, never so close that lines touch.
constexpr int kLabel2LineHeightPercent = 75;
constexpr int kLabel2ClosestLineHeightPercent = 65;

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
QString label2Html(const QStringList& lines, int lineHeightPercent)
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

TFrm_About::TFrm_About(QWidget* mainWindow, const InstallationSettings& installation, const QString& programPath)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_programPath(programPath), m_makerName(installation.makerName), m_feedbackAddress(installation.feedbackAddress),
      m_webSiteText(installation.webSiteText), m_makerNotice(installation.makerNotice)
{
    setObjectName(QStringLiteral("Frm_About"));
    setWindowTitle(QCoreApplication::translate("voxlinga::TFrm_About", "关于Voxlinga"));
    setFixedSize(382, 214);
    setFont(songFont(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kCream);
    setPalette(palette);
    setAutoFillBackground(true);

    // Created in this order so that later labels lie over earlier ones.
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture = transparentPicture(QStringLiteral(":/about/about.png"));
    m_image1->setPixmap(picture);
    m_image1->setGeometry(QRect(QPoint(0, 0), picture.isNull() ? QSize(150, 214) : picture.size()));

    m_label2 = makeLabel(this, "Label2", songFont(13), kMaroon);
    m_label2->setTextFormat(Qt::RichText);
    // Without this the rich text would take the mouse and swallow the closing click.
    m_label2->setTextInteractionFlags(Qt::NoTextInteraction);
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label2->setGeometry(160, 87, 178, 104);

    m_label3 = makeLabel(this, "Label3", brandFont(), kShadowGrey);
    m_label3->setText(kBrand);
    m_label3->move(160, 19);
    m_label3->adjustSize();
    // The grey shadow is not clickable: a click on its visible strip does nothing.
    m_label3->installEventFilter(this);

    m_label1 = makeLabel(this, "Label1", brandFont(), kMaroon);
    m_label1->setText(kBrand);
    m_label1->move(158, 16);
    m_label1->adjustSize();

    // Centre on the screen the main window is on (or the primary one).
    if (QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void TFrm_About::Image1Click()
{
    close();
}

void TFrm_About::FormShow()
{
    const QStringList lines = {
        QCoreApplication::translate("voxlinga::TFrm_About", "软件名称 : Voxlinga"),
        QCoreApplication::translate("voxlinga::TFrm_About", "软件性质 : 免费软件"),
        QCoreApplication::translate("voxlinga::TFrm_About", "软件版本 : ") + GetVersionString(m_programPath, 1),
        QCoreApplication::translate("voxlinga::TFrm_About", "软件作者 : ") + m_makerName,
        QCoreApplication::translate("voxlinga::TFrm_About", "作者邮箱 : ") + m_feedbackAddress,
        QCoreApplication::translate("voxlinga::TFrm_About", "作者网站 : ") + m_webSiteText,
        // The syllables are a person's recordings, whose licence (CC BY-SA 4.0) asks for this
        // credit. It takes the place of the blank line, as the window has room for no more lines.
        QCoreApplication::translate("voxlinga::TFrm_About", "真人录音 : 「粵音資料集叢」"),
        m_makerNotice.leftJustified(25, QLatin1Char(' ')),
    };
    m_label2Text = lines.join(QLatin1Char('\r'));
    // Keeps its width and takes the height of its text. Closer lines end the text above the
    // bottom of its last line's letters, which the label must hold all the same.
    const int width = m_label2->width();
    const QFontMetricsF metrics(m_label2->font());
    const int lineHeight = qCeil(metrics.ascent() + metrics.descent() + qMax(metrics.leading(), qreal(0)));
    auto heightAt = [this, &lines, width, lineHeight](int percent) {
        m_label2->setText(label2Html(lines, percent));
        return m_label2->heightForWidth(width) + lineHeight - lineHeight * percent / 100;
    };
    const int room = height() - m_label2->y();
    int percent = kLabel2LineHeightPercent;
    int labelHeight = heightAt(percent);
    while (labelHeight > room && percent > kLabel2ClosestLineHeightPercent)
        labelHeight = heightAt(--percent);
    m_label2->resize(width, labelHeight);
}

void TFrm_About::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Image1, Label1 and Label2 ignore mouse buttons, so their clicks arrive here
// as well; a click counts when the button goes down and up on the window.
void TFrm_About::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TFrm_About::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Image1Click();
}

bool TFrm_About::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label3) {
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
