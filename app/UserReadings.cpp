/*
 * Keeps a user's corrected word readings in step between one file on disk and a shared copy in
 * memory. The first request reads the file and caches the result, and later requests return the
 * cache. Edits and imports copy the cached set, change the copy and pass it to write(), which
 * saves it before making it the new cache and emitting changed(). User-facing failures leave as
 * std::runtime_error with translated text, except that a failed first load is only logged.
 */
#include "UserReadings.h"

#include "Files.h"
#include "SoundBank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <iostream>
#include <stdexcept>

namespace voxlinga {
namespace {

// Encodes the path the way Qt does for the local file system, giving the std::string that the
// reading and writing calls and the log lines take.
std::string encodedPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

UserReadings::UserReadings(QString filePath, SyllableCheck hasSound, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_hasSound(std::move(hasSound))
{
    // An empty std::function tests false and would throw when called, so the built-in sound bank
    // stands in for a missing check.
    if (!m_hasSound)
        m_hasSound = [](const QString& syllable) { return SoundBank::builtIn().holds(syllable); };
}

QString UserReadings::faultText(CorrectionError::Fault fault, const QString& subject)
{
    switch (fault) {
    case CorrectionError::Fault::Fields:
        return tr("应为字词、制表符和读音，或再加制表符和频率");
    case CorrectionError::Fault::Frequency:
        return tr("“%1”不是频率（整数）").arg(subject);
    case CorrectionError::Fault::NotUtf8:
        return tr("字词是空的，或不是 UTF-8");
    case CorrectionError::Fault::SyllableCount:
        return tr("“%1”需要每字一个音节，以空格分开").arg(subject);
    case CorrectionError::Fault::NotASyllable:
        return tr("“%1”不是带声调的粤拼音节").arg(subject);
    }
    // Reached only by a value outside the cases above.
    return QString();
}

// Loads lazily and caches even a failed load, as an empty set, so the file is not tried again on
// each call.
std::shared_ptr<const ReadingCorrections> UserReadings::corrections()
{
    if (m_corrections)
        return m_corrections;
    try {
        auto read = std::make_shared<ReadingCorrections>(ReadingCorrections::readFile(encodedPath(m_filePath)));
        QStringList numbers;
        for (const ReadingCorrections::BadLine& bad : read->badLines()) {
            std::cerr << "voxlinga: " << encodedPath(m_filePath) << ":" << bad.number << ": " << bad.reason
                      << "; the line is skipped\n";
            numbers << QString::number(bad.number);
        }
        // The cache is filled before the signal goes out, so a slot that calls corrections() gets
        // this set and does not start a second read.
        m_corrections = std::move(read);
        if (!numbers.isEmpty())
            emit badLinesSkipped(tr("读音更正文件第 %1 行有误，已跳过").arg(numbers.join(QStringLiteral("、"))));
    } catch (const std::exception& error) {
        std::cerr << "voxlinga: the corrected readings are not used: " << error.what() << '\n';
        m_corrections = std::make_shared<ReadingCorrections>();
    }
    return m_corrections;
}

void UserReadings::correct(const QString& word, const QStringList& syllables)
{
    // Counting UCS-4 code points makes a character outside the BMP count as one, where QString's
    // size() would give two. A two-character word thus needs exactly two syllables.
    const auto characters = word.toUcs4();
    if (characters.isEmpty() || characters.size() != syllables.size())
        throw std::runtime_error(
            tr("“%1”有 %2 个字，需要同样多个音节，以空格分开。").arg(word).arg(characters.size()).toStdString());
    std::vector<std::string> given;
    for (const QString& syllable : syllables) {
        if (!m_hasSound(syllable))
            throw std::runtime_error(tr("音库里没有“%1”这个音节，不能用它更正读音。").arg(syllable).toStdString());
        given.push_back(syllable.toLower().toStdString());
    }
    // The cached set is const and may be shared with callers, so the edit goes to a copy.
    ReadingCorrections changed = *corrections();
    changed.set(word.toStdString(), given);
    write(changed);
}

void UserReadings::undo(const QString& word)
{
    ReadingCorrections changed = *corrections();
    // A word without a correction causes neither a save nor a changed() signal.
    if (changed.remove(word.toStdString()))
        write(changed);
}

// Merges a file into the present corrections and returns a message for each line or entry left
// out. With three well-formed entries, one of them using a syllable the bank lacks, two are set
// and one message comes back.
QStringList UserReadings::importFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw std::runtime_error(tr("没有文件 %1。").arg(path).toStdString());
    ReadingCorrections imported;
    try {
        imported = ReadingCorrections::readFile(encodedPath(path));
    } catch (const std::exception& error) {
        throw std::runtime_error(tr("无法读取 %1：%2").arg(path, QString::fromStdString(error.what())).toStdString());
    }
    QStringList problems;
    for (const ReadingCorrections::BadLine& bad : imported.badLines())
        problems << tr("第 %1 行：%2").arg(bad.number).arg(faultText(bad.fault, QString::fromStdString(bad.subject)));
    ReadingCorrections changed = *corrections();
    for (const ReadingCorrections::Correction& correction : imported.list()) {
        const auto missing =
            std::find_if(correction.syllables.begin(), correction.syllables.end(),
                         [this](const std::string& s) { return !m_hasSound(QString::fromStdString(s)); });
        if (missing != correction.syllables.end()) {
            problems << tr("“%1”：音库里没有“%2”这个音节")
                            .arg(QString::fromStdString(correction.word), QString::fromStdString(*missing));
            continue;
        }
        changed.set(correction.word, correction.syllables);
    }
    // Saving once after the loop means one file write and one changed() for the whole import.
    write(changed);
    return problems;
}

void UserReadings::exportFile(const QString& path)
{
    try {
        corrections()->writeFile(encodedPath(path));
    } catch (const std::exception& error) {
        throw std::runtime_error(tr("无法写入 %1：%2").arg(path, QString::fromStdString(error.what())).toStdString());
    }
}

void UserReadings::write(const ReadingCorrections& corrections)
{
    try {
        QDir().mkpath(QFileInfo(m_filePath).path()); // a failure shows as the write's
        corrections.writeFile(encodedPath(m_filePath));
    } catch (const std::exception& error) {
        throw std::runtime_error(tr("读音更正无法保存：%1").arg(QString::fromStdString(error.what())).toStdString());
    }
    // Replaced only after the file is written, so a failed save leaves the earlier set in use.
    // Callers still holding the old pointer keep an unchanged snapshot.
    m_corrections = std::make_shared<const ReadingCorrections>(corrections);
    emit changed();
}

} // namespace voxlinga
