#include "StudyCardsExport.h"

#include "AnkiPackage.h"
#include "MessageBoxes.h"
#include "ReadingSession.h"
#include "SoundBank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace voxlinga {
bool exportStudyCards(const QString& path, const ReadingSession& session, IndexRange entries)
{
    const std::vector<StudyWord> words = studyWords(session.conversion(), entries);
    if (words.empty())
        return false;
    AnkiDeckOptions options;
    options.spelling = session.spelling();
    writeAnkiPackage(QFile::encodeName(path).toStdString(), words, SoundBank::builtIn(), options);
    return true;
}

void askExportStudyCards(QWidget* parent, const ReadingSession& session, IndexRange entries)
{
    const QString caption = QCoreApplication::translate("voxlinga::StudyCardsExport", "导出 Anki 学习卡片");
    if (studyWords(session.conversion(), entries).empty()) {
        showMessage(parent, {QMessageBox::Information, caption,
                             QCoreApplication::translate("voxlinga::StudyCardsExport",
                                                         "没有可以做成卡片的词语：请先转换含有汉字的文本。")});
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString path = QFileDialog::getSaveFileName(
        parent, caption,
        QDir(folder).filePath(QCoreApplication::translate("voxlinga::StudyCardsExport", "粤语词语") + ".apkg"),
        QCoreApplication::translate("voxlinga::StudyCardsExport", "Anki 卡片包 (*.apkg)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".apkg"), Qt::CaseInsensitive))
        path += QLatin1String(".apkg");
    try {
        exportStudyCards(path, session, entries);
    } catch (const std::exception& error) {
        showMessage(parent, {QMessageBox::Warning, QCoreApplication::applicationName(),
                             withClosingFullStop(QString::fromUtf8(error.what()))});
    }
}

} // namespace voxlinga
