#include "StudyCardsExport.h"

#include "AnkiPackage.h"
#include "MessageBoxes.h"
#include "ReadingSession.h"
#include "SoundBank.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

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
    const std::vector<StudyWord> words = studyWords(session.conversion(), entries);
    if (words.empty()) {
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

    // Each word's sound takes a few milliseconds: a book's words are made on a thread of their
    // own while the window goes on answering, with their progress shown and a way to stop.
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    AnkiDeckOptions options;
    options.spelling = session.spelling();
    options.progress = [&done, &stop](std::size_t wordsDone, std::size_t) {
        done = wordsDone;
        return !stop;
    };
    const std::string file = QFile::encodeName(path).toStdString();
    std::thread maker([&] {
        try {
            writeAnkiPackage(file, words, SoundBank::builtIn(), options);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    QProgressDialog progress(QCoreApplication::translate("voxlinga::StudyCardsExport", "正在制作卡片和声音…"),
                             QCoreApplication::translate("voxlinga::StudyCardsExport", "取消"), 0, int(words.size()),
                             parent);
    progress.setWindowTitle(caption);
    // Every window waits: none may close, nor the program end, under the thread.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    QObject::connect(&progress, &QProgressDialog::canceled, [&stop] { stop = true; });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished) {
            loop.quit();
            return;
        }
        if (!stop)
            progress.setValue(int(done));
    });
    poll.start(50);
    loop.exec();
    maker.join();
    progress.reset();
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const PackageAbandoned&) {
        // The learner stopped it: the file was not touched.
    } catch (const std::exception& error) {
        showWarning(parent, error);
    }
}

} // namespace voxlinga
