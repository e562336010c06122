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
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    IniFile ini;
    try {
        ini = IniFile::load(m_filePath);
    } catch (const std::runtime_error& error) {
        // What cannot be read whole is not rewritten: the speed is not kept, and the message says why.
        const QString prefix = QStringLiteral("无法读取 %1：").arg(m_filePath);
        QString reason = QString::fromUtf8(error.what());
        if (reason.startsWith(prefix))
            reason.remove(0, prefix.size());
        throw std::runtime_error(QStringLiteral("无法写入 %1：%2").arg(m_filePath, reason).toStdString());
    }
    ini.setValue(kSection, kPaceKey, speed == Speed::Slow ? kSlow : kNormal);
    ini.save(m_filePath);
}

} // namespace voxlinga
