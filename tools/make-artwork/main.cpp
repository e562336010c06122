// Paints Voxlinga's icon, tool bar images and About picture and writes them as
// PNG files, so the artwork can be redrawn from source rather than kept as
// opaque binaries only.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kCrimson(190, 30, 45);
const QColor kGold(244, 196, 48);
const QColor kInk(40, 40, 48);
const QColor kTeal(0, 128, 128);

QFont cjkFont(int pixelSize, bool bold = true)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont latinFont(int pixelSize, bool bold = true)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Arcs of sound spreading to the right of `centre`.
void soundWaves(QPainter& p, QPointF centre, double firstRadius, double step, int count, double width,
                const QColor& colour, double spanDegrees = 90)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const double r = firstRadius + i * step;
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        p.drawArc(box, int(-spanDegrees / 2 * 16), int(spanDegrees * 16));
    }
}

// The program icon, drawn on a 256-unit canvas and scaled to `size`.
QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient background(0, 0, 0, 256);
    background.setColorAt(0, kCrimson);
    background.setColorAt(1, kMaroon);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);

    // A speech bubble holding the character for "sound".
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(28, 36, 150, 140), 36, 36);
    QPainterPath tail;
    tail.moveTo(60, 168);
    tail.lineTo(44, 214);
    tail.lineTo(102, 172);
    tail.closeSubpath();
    p.setBrush(QColor(255, 250, 238));
    p.drawPath(bubble.united(tail));

    p.setPen(kMaroon);
    p.setFont(cjkFont(112));
    p.drawText(QRectF(28, 34, 150, 140), Qt::AlignCenter, QStringLiteral("粤"));

    soundWaves(p, QPointF(168, 106), 30, 20, 3, 12, kGold, 80);
    return image;
}

// Tool bar image 0: a character turning into romanised syllables.
QImage convertImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A sheet with a character on it.
    p.setPen(QPen(QColor(110, 110, 120), 1));
    p.setBrush(QColor(255, 255, 250));
    p.drawRoundedRect(QRectF(1.5, 2.5, 17, 19), 2, 2);
    p.setPen(kMaroon);
    p.setFont(cjkFont(15));
    p.drawText(QRectF(1.5, 2.5, 17, 19), Qt::AlignCenter, QStringLiteral("字"));

    // An arrow bending down towards the syllable.
    p.setPen(QPen(kTeal, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    arrow.moveTo(20, 8);
    arrow.cubicTo(27, 8, 28, 12, 28, 17);
    p.drawPath(arrow);
    p.setBrush(kTeal);
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(24.5, 16) << QPointF(31.5, 16) << QPointF(28, 21);
    p.drawPolygon(head);

    // The syllable as a pill.
    p.setBrush(QColor(30, 90, 170));
    p.drawRoundedRect(QRectF(8, 21.5, 24, 10), 4, 4);
    p.setPen(Qt::white);
    p.setFont(latinFont(9));
    p.drawText(QRectF(8, 21, 24, 10.5), Qt::AlignCenter, QStringLiteral("zi6"));
    return image;
}

// Where a loudspeaker's outline turns: its box (back, neck, mouth) across, and down the top
// of its mouth, its box, and the bottom of its box and its mouth.
struct LoudspeakerShape {
    qreal back, neck, mouth;
    qreal mouthTop, boxTop, boxBottom, mouthBottom;
};

// A loudspeaker, shaded from grey at its top to ink at its bottom.
void drawLoudspeaker(QPainter& p, const LoudspeakerShape& shape)
{
    QPainterPath speaker;
    speaker.moveTo(shape.back, shape.boxTop);
    speaker.lineTo(shape.neck, shape.boxTop);
    speaker.lineTo(shape.mouth, shape.mouthTop);
    speaker.lineTo(shape.mouth, shape.mouthBottom);
    speaker.lineTo(shape.neck, shape.boxBottom);
    speaker.lineTo(shape.back, shape.boxBottom);
    speaker.closeSubpath();
    QLinearGradient body(0, shape.mouthTop, 0, shape.mouthBottom);
    body.setColorAt(0, QColor(90, 90, 100));
    body.setColorAt(1, kInk);
    p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(body);
    p.drawPath(speaker);
}

// Tool bar image 1: a loudspeaker with sound waves, for reading everything aloud.
QImage readImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawLoudspeaker(p, {3, 9, 16, 5, 12, 20, 27});

    soundWaves(p, QPointF(16, 16), 5, 5, 3, 2.2, kCrimson, 100);
    return image;
}

// Tool bar image 2: the loudspeaker silenced by a stop square, for stopping the reading.
QImage stopImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawLoudspeaker(p, {2, 7, 13, 4, 10, 18, 24});

    // A red square with a white rim, as a player's stop key.
    QLinearGradient square(0, 13, 0, 31);
    square.setColorAt(0, kCrimson);
    square.setColorAt(1, kMaroon);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(square);
    p.drawRoundedRect(QRectF(13.5, 13.5, 17, 17), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 238));
    p.drawRect(QRectF(18.5, 18.5, 7, 7));
    return image;
}

// The About picture. Its lower-left pixel is pure white, the colour the About
// box leaves out; nothing inside the picture uses that exact colour.
QImage aboutPicture()
{
    const QColor key(255, 255, 255);
    QImage image(150, 214, QImage::Format_RGB32);
    image.fill(key);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A banner hanging from the top, its lower end cut into a swallow tail.
    QPainterPath banner;
    banner.moveTo(14, 0);
    banner.lineTo(136, 0);
    banner.lineTo(136, 196);
    banner.lineTo(75, 172);
    banner.lineTo(14, 196);
    banner.closeSubpath();
    QLinearGradient cloth(0, 0, 150, 0);
    cloth.setColorAt(0, kMaroon);
    cloth.setColorAt(0.5, kCrimson);
    cloth.setColorAt(1, kMaroon);
    p.setPen(Qt::NoPen);
    p.setBrush(cloth);
    p.drawPath(banner);

    // Gold trim along the banner's edges.
    p.setPen(QPen(kGold, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath trim;
    trim.moveTo(22, 0);
    trim.lineTo(22, 184);
    trim.lineTo(75, 163);
    trim.lineTo(128, 184);
    trim.lineTo(128, 0);
    p.drawPath(trim);

    // A round seal with the character for Cantonese, and sound spreading from it.
    QRadialGradient seal(75, 62, 40);
    seal.setColorAt(0, QColor(255, 236, 170));
    seal.setColorAt(1, kGold);
    p.setPen(QPen(QColor(200, 150, 30), 2));
    p.setBrush(seal);
    p.drawEllipse(QPointF(75, 62), 38, 38);
    p.setPen(kMaroon);
    p.setFont(cjkFont(48));
    p.drawText(QRectF(37, 22, 76, 80), Qt::AlignCenter, QStringLiteral("粤"));

    p.setPen(QColor(255, 244, 214));
    p.setFont(cjkFont(22));
    p.drawText(QRectF(22, 108, 106, 30), Qt::AlignCenter, QStringLiteral("粤语发音"));
    p.setFont(latinFont(13, false));
    p.drawText(QRectF(22, 136, 106, 20), Qt::AlignCenter, QStringLiteral("jyut6 jyu5"));

    soundWaves(p, QPointF(75, 62), 44, 8, 2, 2, QColor(244, 196, 48, 170), 50);
    p.save();
    p.translate(150, 0);
    p.scale(-1, 1);
    soundWaves(p, QPointF(75, 62), 44, 8, 2, 2, QColor(244, 196, 48, 170), 50);
    p.restore();
    return image;
}

bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-artwork RESOURCES-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(programIcon(256), out.filePath(QStringLiteral("icons/voxlinga.png"))) &&
                    save(programIcon(48), out.filePath(QStringLiteral("icons/voxlinga-48.png"))) &&
                    save(programIcon(32), out.filePath(QStringLiteral("icons/voxlinga-32.png"))) &&
                    save(convertImage(), out.filePath(QStringLiteral("toolbar/convert.png"))) &&
                    save(readImage(), out.filePath(QStringLiteral("toolbar/read.png"))) &&
                    save(stopImage(), out.filePath(QStringLiteral("toolbar/stop.png"))) &&
                    save(aboutPicture(), out.filePath(QStringLiteral("about/about.png")));
    return ok ? 0 : 1;
}
