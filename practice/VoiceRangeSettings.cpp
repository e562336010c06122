#include "VoiceRangeSettings.h"

#include "IniFile.h"

#include <QStringList>

namespace voxlinga {
namespace {

const QString kSection = QStringLiteral("ToneRange");

QString keyOf(int tone)
{
    return QStringLiteral("Tone%1").arg(tone);
}

} // namespace

VoiceRangeSettings::VoiceRangeSettings(QString filePath) : m_filePath(std::move(filePath)) {}

tone::RangeFinder VoiceRangeSettings::load() const
{
    tone::RangeFinder finder;
    IniFile file;
    try {
        file = IniFile::load(m_filePath);
    } catch (const std::exception&) {
        return finder;
    }
    for (int tone = 1; tone <= 6; ++tone) {
        const auto value = file.value(kSection, keyOf(tone));
        if (!value)
            continue;
        const QStringList fields = value->split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 1 + tone::kContourPoints)
            continue;
        bool ok = true;
        const int count = fields[0].toInt(&ok);
        tone::Contour contour{};
        for (int point = 0; ok && point < tone::kContourPoints; ++point)
            contour[size_t(point)] = fields[point + 1].toDouble(&ok);
        if (ok && count > 0)
            finder.setHeard(tone, contour, count);
    }
    return finder;
}

void VoiceRangeSettings::save(const tone::RangeFinder& finder) const
{
    IniFile file = IniFile::load(m_filePath);
    for (int tone = 1; tone <= 6; ++tone) {
        const auto [contour, count] = finder.heard(tone);
        const auto old = file.value(kSection, keyOf(tone));
        if (count == 0 && !old)
            continue; // a tone never heard adds nothing to the file
        QStringList fields{QString::number(count)};
        for (const double semitones : contour)
            fields << QString::number(semitones, 'f', 2);
        file.setValue(kSection, keyOf(tone), count == 0 ? QStringLiteral("0") : fields.join(u' '));
    }
    file.save(m_filePath);
}

} // namespace voxlinga
