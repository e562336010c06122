#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <clocale>

namespace voxlinga {

FontConfigurationLoad::FontConfigurationLoad()
{
    // The locale Qt's application will set, set before the thread starts: fontconfig reads
    // the configuration's numbers by the locale, and a change of locale races with that.
    std::setlocale(LC_ALL, "");
    // Qt's font database asks fontconfig for the same default configuration, which FcInit
    // makes current for the whole process.
    reading = std::thread([] { FcInit(); });
}

FontConfigurationLoad::~FontConfigurationLoad()
{
    finish();
}

void FontConfigurationLoad::finish()
{
    if (reading.joinable())
        reading.join();
}

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
}

namespace {

// The family to ask Qt for: the wanted one when it is installed, else its first installed
// stand-in. Qt finds a stand-in for a missing family by itself, but through a search of
// all the system's fonts for every script it meets, which would double start-up's font work.
QString installedFamily(const QString& family)
{
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    for (const QString& standIn : QFont::substitutes(family)) {
        if (installed.contains(standIn, Qt::CaseInsensitive))
            return standIn;
    }
    return family;
}

} // namespace

QFont windowFont()
{
    QFont font(installedFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    return font;
}

QFont songFont(int pixelSize, bool bold)
{
    QFont font(installedFamily(QStringLiteral("宋体")));
    font.setPixelSize(pixelSize);
    if (bold) {
        font.setBold(true);
        // Emboldened from the regular face: a bold face would be one more font file to
        // open before the window can show.
        font.setStyleName(QStringLiteral("Regular"));
    }
    return font;
}

} // namespace voxlinga
