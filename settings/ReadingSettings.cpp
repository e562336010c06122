#include "ReadingSettings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace voxlinga {
namespace {

const QString kSection = QStringLiteral("Reading");
const QString kPaceKey = QStringLiteral("Pace");
const QString kNormal = QStringLiteral("Normal");
const QString kSlow = QStringLiteral("Slow");

} // namespace

ReadingSettings::ReadingSettings(QString filePath) : m_filePath(std::move(filePath)) {}

ReadingSettings::Speed ReadingSettings::readSpeed() const
{
    try {
        const auto value = IniFile::load(m_filePath).value(kSection, kPaceKey);
        if (value && value->trimmed().compare(kSlow, Qt::CaseInsensitive) == 0)
            return Speed::Slow;
    } catch (const std::runtime_error&) {
        // An unreadable file counts as a missing one.
    }
    return Speed::Normal;
}

void ReadingSettings::writeSpeed(Speed speed) const
{
    IniFile::update(m_filePath, [speed](IniFile& ini) {
        ini.setValue(kSection, kPaceKey, speed == Speed::Slow ? kSlow : kNormal);
    });
}

} // namespace voxlinga
