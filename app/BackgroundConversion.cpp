#include "BackgroundConversion.h"

#include "Installation.h"

#include <QThread>

namespace voxlinga {
namespace {

// The share of a large conversion's time that converting takes; laying the text out the rest.
constexpr double kConvertingShare = 0.2;

// A document's raw text made what its toPlainText() gives: paragraph and line ends become
// line breaks, frame marks too, and no-break spaces plain spaces.
void plainTextInPlace(QString& text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // the start of a frame
        case 0xfdd1: // the end of a frame
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
}

} // namespace

BackgroundConversion::BackgroundConversion(Installation& installation, Handlers handlers, QObject* parent)
    : QObject(parent), m_installation(installation), m_handlers(std::move(handlers))
{
    m_thread.setMaxThreadCount(1);
}

BackgroundConversion::~BackgroundConversion()
{
    cancel();
    m_thread.waitForDone();
}

bool BackgroundConversion::cancel()
{
    if (!isRunning())
        return false;
    m_stop->store(true);
    m_stop.reset();
    return true;
}

void BackgroundConversion::start(QString rawText, const AnnotatedTextEdit::TextSettings& settings,
                                 SyllableWriting writing, std::shared_ptr<const ReadingCorrections> corrections)
{
    cancel();
    m_installation.startLoadingWords();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    const quint64 number = ++m_number;
    // What the thread sends is handled here only while its conversion is the one that runs.
    const auto current = [this, number] { return number == m_number && isRunning(); };
    m_thread.start([this, stop, current, text = std::move(rawText), words = m_installation.pendingWords(), settings,
                    writing = std::move(writing), corrections = std::move(corrections), home = thread()]() mutable {
        int told = 0;
        const auto carryOn = [this, &stop, current, &told](double done) {
            if (stop->load())
                return false;
            const int percent = int(100 * done);
            if (percent != told) {
                told = percent;
                QMetaObject::invokeMethod(
                    this,
                    [this, current, percent] {
                        if (current())
                            m_handlers.progressed(percent);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        };
        try {
            plainTextInPlace(text);
            ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.loadedWords(words),
                                                  0, writing, corrections.get());
            if (!carryOn(kConvertingShare))
                return;
            AnnotatedTextEdit::PreparedText prepared =
                AnnotatedTextEdit::prepareText(converted.annotatedText, settings, home, [&carryOn](double done) {
                    return carryOn(kConvertingShare + (1 - kConvertingShare) * done);
                });
            if (!prepared.document)
                return;
            converted.annotatedText = QString(); // the document holds it now
            // Held by the call alone, so that a result dropped goes on this object's thread.
            auto finished = std::make_shared<Converted>(
                Converted{std::move(text), std::move(converted.result), std::move(prepared)});
            QMetaObject::invokeMethod(
                this,
                [this, current, finished = std::move(finished)] {
                    if (!current())
                        return; // cancelled meanwhile: dropped
                    m_stop.reset();
                    m_handlers.finished(std::move(*finished));
                },
                Qt::QueuedConnection);
        } catch (...) {
            QMetaObject::invokeMethod(
                this,
                [this, current, error = std::current_exception()] {
                    if (!current())
                        return;
                    m_stop.reset();
                    m_handlers.failed(error);
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace voxlinga
