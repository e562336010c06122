#include "Installation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <future>

using voxlinga::Installation;

namespace {

// The dictionary's cache lies in the user's cache folder, one file per program folder, however
// the folder's path is written.
TEST(Installation, KeepsOneDictionaryCachePerProgramFolder)
{
    const QTemporaryDir cacheHome;
    ASSERT_TRUE(cacheHome.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    const QString cache = Installation::defaultDictionaryCache(QStringLiteral("/opt/voxlinga"));
    EXPECT_TRUE(cache.startsWith(cacheHome.path() + QStringLiteral("/voxlinga/tongue-"))) << cache.toStdString();
    EXPECT_TRUE(cache.endsWith(QStringLiteral(".cache"))) << cache.toStdString();
    EXPECT_EQ(Installation::defaultDictionaryCache(QStringLiteral("/opt/./voxlinga/")), cache);
    EXPECT_EQ(Installation::defaultDictionaryCache(QStringLiteral("/opt/other/../voxlinga")), cache);
    EXPECT_NE(Installation::defaultDictionaryCache(QStringLiteral("/opt/voxlinga2")), cache);
}

// A relative XDG_CACHE_HOME is no folder: the cache goes under the home folder, never
// beside wherever the program was started.
TEST(Installation, IgnoresARelativeCacheHome)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME"), savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", "relative/cache");
    const QString cache = Installation::defaultDictionaryCache(QStringLiteral("/opt/voxlinga"));
    qputenv("HOME", savedHome);
    qputenv("XDG_CACHE_HOME", savedCache);
    EXPECT_TRUE(cache.startsWith(home.path() + QStringLiteral("/.cache/voxlinga/tongue-"))) << cache.toStdString();
}

// A program folder without its files fails as start-up waits for it, with the reason.
TEST(Installation, AFolderWithoutItsFilesFailsWhenStartUpWaits)
{
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    Installation installation(Installation::startLoading(empty.path()), empty.path());
    EXPECT_ANY_THROW(installation.finishLoading());
}

// The first start hands the characters over at once and compiles the dictionary once its words
// are loaded; the next start has the words with the characters, before any conversion asks.
TEST(Installation, CompilesTheDictionaryForTheNextStart)
{
    const QTemporaryDir cacheHome;
    ASSERT_TRUE(cacheHome.isValid());
    const QString programDir = Installation::defaultProgramDir();
    const QString cache = cacheHome.filePath(QStringLiteral("voxlinga/tongue.cache"));
    std::size_t characters = 0;
    std::size_t words = 0;
    {
        Installation first(Installation::startLoading(programDir, cache), programDir);
        first.finishLoading();
        characters = first.dictionary().characterCount();
        ASSERT_GT(characters, 0u);
        EXPECT_FALSE(first.pendingWords().valid());
        words = first.words().wordCount();
        ASSERT_GT(words, 0u);
    }
    ASSERT_TRUE(QFile::exists(cache));
    const qint64 written = QFile(cache).size();

    Installation second(Installation::startLoading(programDir, cache), programDir);
    second.finishLoading();
    EXPECT_EQ(second.dictionary().characterCount(), characters);
    ASSERT_TRUE(second.pendingWords().valid());
    EXPECT_EQ(second.pendingWords().wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(second.words().wordCount(), words);
    EXPECT_EQ(QFile(cache).size(), written);

    // A load held back from mapping the compiled dictionary is let go when nothing waits for
    // it: the program ended before its window was built.
    {
        const Installation::Pending abandoned = Installation::startLoading(programDir, cache);
    }
}

} // namespace
