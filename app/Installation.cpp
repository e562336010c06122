#include "Installation.h"

#include "ProgramFolder.h"
#include "UserFolders.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <iostream>

namespace voxlinga {

QString Installation::defaultProgramDir()
{
    return QFile::decodeName(programFolder().c_str());
}

QString Installation::defaultDictionaryCache(const QString& programDir)
{
    return compiledDictionaryPath(dictionaryPath(programDir));
}

QString Installation::dictionaryPath(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("tongue.mdb"));
}

void Installation::MappingGate::open()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
    }
    m_opened.notify_all();
}

void Installation::MappingGate::waitUntilOpen()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_opened.wait(lock, [this] { return m_open; });
}

Installation::Pending::Pending(std::future<Loaded> loaded, std::thread loader, std::shared_ptr<MappingGate> gate)
    : m_loaded(std::move(loaded)), m_loader(std::move(loader)), m_gate(std::move(gate))
{
}

Installation::Pending::~Pending()
{
    allowMapping(); // else a loader waiting at the gate would never end
    if (m_loader.joinable())
        m_loader.join();
}

void Installation::Pending::allowMapping()
{
    if (m_gate)
        m_gate->open();
}

Installation::Loaded Installation::Pending::get()
{
    allowMapping();
    return m_loaded.get();
}

Installation::Pending Installation::startLoading(const QString& programDir, const QString& dictionaryCache)
{
    std::promise<Loaded> promise;
    std::future<Loaded> loaded = promise.get_future();
    auto gate = std::make_shared<MappingGate>();
    std::thread loader([promise = std::move(promise), programDir, dictionaryCache, gate]() mutable {
        try {
            promise.set_value(load(programDir, dictionaryCache, *gate));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    return Pending(std::move(loaded), std::move(loader), std::move(gate));
}

Installation::Loaded Installation::load(const QString& programDir, const QString& dictionaryCache, MappingGate& gate)
{
    Loaded loaded;
    loaded.settings = InstallationSettings::load(QDir(programDir).filePath(QStringLiteral("install.ini")));
    const std::string path = QFile::encodeName(dictionaryPath(programDir)).toStdString();
    const std::string password = loaded.settings.dictionaryPassword.toStdString();
    loaded.compiledPath = QFile::encodeName(dictionaryCache).toStdString();
    loaded.source = CompiledDictionary::sourceOf(path, password);
    if (!dictionaryCache.isEmpty() && QFileInfo::exists(dictionaryCache))
        gate.waitUntilOpen();
    if (std::optional<LoadedDictionary> compiled = CompiledDictionary::open(loaded.compiledPath, loaded.source)) {
        loaded.dictionary = std::move(compiled->dictionary);
        loaded.words = std::move(compiled->words);
        return loaded;
    }
    loaded.dictionary = Dictionary::load(path, password);
    return loaded;
}

Installation::Installation(Pending pending, const QString& programDir, QObject* parent)
    : QObject(parent), m_programDir(programDir), m_pending(std::move(pending))
{
    m_pending.allowMapping();
}

Installation::~Installation()
{
    // The words' load is waited for as the installation goes: it ends at its next rows.
    cancelWords();
}

void Installation::finishLoading()
{
    Loaded loaded = m_pending.get();
    m_settings = std::move(loaded.settings);
    m_dictionary = std::move(loaded.dictionary);
    m_source = loaded.source;
    m_compiledPath = std::move(loaded.compiledPath);
    if (loaded.words) {
        std::promise<Words> ready;
        ready.set_value(std::move(*loaded.words));
        m_pendingWords = ready.get_future().share();
    }
}

void Installation::loadWordsOnceExposed(QWindow* window)
{
    if (window)
        window->installEventFilter(this);
}

bool Installation::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWindow*>(watched);
    if (window && event->type() == QEvent::Expose && window->isExposed()) {
        window->removeEventFilter(this);
        QTimer::singleShot(0, this, &Installation::startLoadingWords);
    }
    return QObject::eventFilter(watched, event);
}

void Installation::startLoadingWords()
{
    if (m_pendingWords.valid())
        return;
    const std::string path = QFile::encodeName(dictionaryPath(m_programDir)).toStdString();
    m_pendingWords =
        std::async(std::launch::async, [this, path, password = m_settings.dictionaryPassword.toStdString(),
                                        dictionary = &m_dictionary, cancelled = m_wordsCancelled, source = m_source,
                                        compiledPath = m_compiledPath] {
            try {
                Words words = Words::load(path, password, *dictionary, cancelled.get());
                // The next start maps both, if the file stayed the same during the read.
                if (!compiledPath.empty() && CompiledDictionary::sourceOf(path, password) == source)
                    CompiledDictionary::write(compiledPath, CompiledDictionary::compile(*dictionary, words, source));
                return words;
            } catch (const DictionaryError&) {
                QMetaObject::invokeMethod(this, &Installation::wordsUnusable, Qt::QueuedConnection);
                throw;
            }
        }).share();
}

const Words& Installation::loadedWords(const std::shared_future<Words>& pending)
{
    static const Words none;
    if (!pending.valid())
        return none;
    try {
        return pending.get();
    } catch (const Words::LoadCancelled&) {
        return none; // the program is ending
    } catch (const std::exception& e) {
        // The characters were checked at start-up; without words each is read alone.
        std::call_once(m_wordsFailureTold, [&e] { std::cerr << "voxlinga: " << e.what() << '\n'; });
        return none;
    }
}

const Words& Installation::words()
{
    startLoadingWords();
    return loadedWords(m_pendingWords);
}

} // namespace voxlinga
