#pragma once

#include "AnnotatedTextEdit.h"
#include "Conversion.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace voxlinga {

class Installation;
class ReadingCorrections;

// A large text converted and laid out for the annotated box on a thread of its own, while the
// window goes on answering. One at a time: starting another or cancelling stops the one that
// runs, and whatever it still sends is dropped.
class BackgroundConversion : public QObject {
    Q_OBJECT
public:
    // What a finished conversion hands over: the result, and its annotated text laid out.
    struct Converted {
        QString plainText; // the text converted, its paragraph ends made line breaks
        std::shared_ptr<const ConversionResult> result;
        AnnotatedTextEdit::PreparedText text;
    };
    // Called on this object's thread, and only for the conversion that runs.
    struct Handlers {
        std::function<void(int percent)> progressed;
        std::function<void(Converted converted)> finished;
        std::function<void(const std::exception_ptr& error)> failed;
    };

    // The installation gives the dictionary and the words; it outlives this object.
    BackgroundConversion(Installation& installation, Handlers handlers, QObject* parent = nullptr);
    // Stops the conversion that runs and waits for its thread.
    ~BackgroundConversion() override;

    bool isRunning() const { return m_stop != nullptr; }
    // Starts converting a document's raw text (its paragraph ends become line breaks on the
    // thread) and laying it out with the box's settings.
    // `writing` writes the annotations' syllables (none: as the dictionary does); the learner's
    // corrections, when given, win over the words.
    void start(QString rawText, const AnnotatedTextEdit::TextSettings& settings, SyllableWriting writing = {},
               std::shared_ptr<const ReadingCorrections> corrections = nullptr);
    // Stops the conversion that runs; false when none did.
    bool cancel();

private:
    Installation& m_installation;
    Handlers m_handlers;
    // What tells the running conversion's thread to stop (none when none runs), and its
    // number, by which what an earlier one still sends is told apart.
    std::shared_ptr<std::atomic<bool>> m_stop;
    quint64 m_number = 0;
    // One conversion at a time. Last, so that it is waited for first.
    QThreadPool m_thread;
};

} // namespace voxlinga
