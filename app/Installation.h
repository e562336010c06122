#pragma once

#include "CompiledDictionary.h"
#include "Dictionary.h"
#include "InstallationSettings.h"
#include "Words.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class QWindow;

namespace voxlinga {

// The program's installation and its loads: install.ini and the dictionary tongue.mdb in the
// program folder, the compiled dictionary in the user's cache folder. The settings, the
// characters and the words are read at start-up when the compiled dictionary is current;
// else the words load in the background once the window is on screen, and the compiled
// dictionary is made from them for the next start.
class Installation : public QObject {
    Q_OBJECT
public:
    // What start-up reads from the program folder.
    struct Loaded {
        InstallationSettings settings;
        Dictionary dictionary;
        std::optional<Words> words; // when they came with the characters, from the compiled dictionary
        DictionarySource source;
        std::string compiledPath;
    };
    // Holds the loader back from mapping a compiled dictionary until the window is being built:
    // mapping and checking it while Qt starts slows Qt's own start (its libraries and plugins
    // being mapped) by more than the mapping takes. Reading tongue.mdb, in a process of its
    // own, need not wait.
    class MappingGate {
    public:
        void open();
        void waitUntilOpen();

    private:
        std::mutex m_mutex;
        std::condition_variable m_opened;
        bool m_open = false;
    };
    // The load under way: its result and its thread. Waits for that thread as it goes.
    class Pending {
    public:
        Pending(std::future<Loaded> loaded, std::thread loader, std::shared_ptr<MappingGate> gate);
        Pending(Pending&&) = default;
        Pending& operator=(Pending&&) = delete;
        ~Pending();
        // The window is being built: a compiled dictionary may be mapped now.
        void allowMapping();
        Loaded get();

    private:
        std::future<Loaded> m_loaded;
        std::thread m_loader;
        std::shared_ptr<MappingGate> m_gate;
    };

    static QString defaultProgramDir();
    // Where the program keeps the compiled dictionary of a program folder (compiledDictionaryPath).
    static QString defaultDictionaryCache(const QString& programDir);
    // Starts reading install.ini and the dictionary on another thread. The program calls it
    // before the application object exists, so that the dictionary loads while Qt starts; a
    // compiled dictionary is mapped once the installation is made (MappingGate).
    // With a compiled dictionary, a dictionary unchanged since it was compiled comes from there.
    static Pending startLoading(const QString& programDir, const QString& dictionaryCache = QString());

    Installation(Pending pending, const QString& programDir, QObject* parent = nullptr);
    ~Installation() override;

    // Waits for what startLoading reads; throws what reading it threw.
    void finishLoading();
    const InstallationSettings& settings() const { return m_settings; }
    const Dictionary& dictionary() const { return m_dictionary; }

    // Without a current compiled dictionary the words are not needed before the first
    // conversion: they load once `window` is on screen, so that start-up does not wait for them.
    void loadWordsOnceExposed(QWindow* window);
    void startLoadingWords();
    // The words, waited for; none when they could not be loaded (each character is then read alone).
    const Words& words();
    // The words' load as it stands, for a thread of its own to wait for with loadedWords().
    std::shared_future<Words> pendingWords() const { return m_pendingWords; }
    const Words& loadedWords(const std::shared_future<Words>& pending);
    // A words load still under way ends at its next rows: the program is ending.
    void cancelWords() { *m_wordsCancelled = true; }

signals:
    // The words of the dictionary are damaged; said as soon as it is known, not at the first conversion.
    void wordsUnusable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Loaded load(const QString& programDir, const QString& dictionaryCache, MappingGate& gate);
    static QString dictionaryPath(const QString& programDir);

    QString m_programDir;
    Pending m_pending;
    InstallationSettings m_settings;
    Dictionary m_dictionary;
    DictionarySource m_source;
    std::string m_compiledPath;
    std::shared_future<Words> m_pendingWords;
    std::once_flag m_wordsFailureTold;
    std::shared_ptr<std::atomic<bool>> m_wordsCancelled = std::make_shared<std::atomic<bool>>(false);
};

} // namespace voxlinga
