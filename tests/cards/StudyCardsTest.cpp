// Study cards: the words a text is cut into, their sound, and the Anki package made of them,
// read back with the libraries Anki's own files are read with.
#include "AnkiPackage.h"
#include "ReadingFixture.h"
#include "ReadingPace.h"
#include "SoundBank.h"
#include "StudyWords.h"
#include "WordSound.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sqlite3.h>
#include <zip.h>

#include <map>
#include <memory>

namespace voxlinga {

// It stands outside the unnamed namespace because GoogleTest finds PrintTo by the namespace of its
// argument. Failed comparisons of word lists then show characters and syllables.
void PrintTo(const StudyWord& word, std::ostream* out)
{
    *out << word.characters.toStdString() << " " << word.syllables.join(' ').toStdString();
}

namespace {

using test::readingOf;

// The reading returned by readingOf is a temporary that lives until the end of the return
// statement, so its result is still there while studyWords goes through it.
std::vector<StudyWord> wordsOf(const QString& text)
{
    return studyWords(readingOf(text)->result());
}

TEST(StudyWords, EachWordOnceAsTheTextReadsIt)
{
    struct Case {
        const char* text;
        std::vector<StudyWord> words;
        AnkiDeckOptions options = {};
    };
    // Three things are fixed here: cards come in the order of first appearance, a full stop with a
    // reading gets a card like a word, and text without any reading gives an empty list. In the
    // second case three words are read but two cards come out, since the last 銀行 repeats both
    // characters and syllables of the first.
    const Case cases[] = {
        {"仔女喺銀行等巴士。",
         {{"仔女", {"zai2", "neoi2"}},
          {"喺", {"hai2"}},
          {"銀行", {"ngan4", "hong4"}},
          {"等", {"dang2"}},
          {"巴士", {"baa1", "si2"}},
          {"。", {"dau6"}}}},
        // A word met again is one card; 行 alone reads otherwise than in 銀行, so it is another.
        {"銀行 行 銀行", {{"銀行", {"ngan4", "hong4"}}, {"行", {"hang4"}}}},
        {"abc", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordsOf(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(StudyWords, ASelectionCuttingAWordTakesItWhole)
{
    // The text has three entries: 等 is 0, 巴 is 1 and 士 is 2. The range {1, 2} stops before its
    // second number, so it holds 巴 alone, yet the card expected has both characters.
    const auto reading = readingOf(QStringLiteral("等巴士"));
    // Entry 1 is 巴, the first half of 巴士.
    EXPECT_EQ(studyWords(reading->result(), {1, 2}), (std::vector<StudyWord>{{"巴士", {"baa1", "si2"}}}));
}

// The name has to depend on characters and syllables together. If two words shared one name, their
// cards would refer to the same sound file.
TEST(WordSoundName, SameForTheSameWordAndReadingOnly)
{
    const StudyWord word{"仔女", {"zai2", "neoi2"}};
    EXPECT_EQ(wordSoundName(word), wordSoundName(StudyWord{"仔女", {"zai2", "neoi2"}}));
    const StudyWord others[] = {
        {"仔女", {"zai2", "neoi5"}}, // another reading
        {"行", {"hang4"}},
        {"行", {"hong4"}},
        {"仔", {"zai2"}},
    };
    // The name goes into the media list and between the brackets of a [sound:…] field, so it is
    // held to lower-case ASCII letters, digits and hyphens. A name carrying the Chinese characters
    // themselves would not match.
    const QRegularExpression safeName(QStringLiteral("^[a-z0-9-]+\\.mp3$"));
    for (const StudyWord& other : others) {
        EXPECT_NE(wordSoundName(word), wordSoundName(other)) << other.characters.toStdString();
        EXPECT_TRUE(safeName.match(wordSoundName(other)).hasMatch()) << wordSoundName(other).toStdString();
    }
}

// libsndfile reads a file; the MP3 goes through a temporary one.
struct DecodedSound {
    // Both stay zero when the file can't be opened, and the tests take a zero rate or length as a
    // failure.
    int sampleRate = 0;
    sf_count_t frames = 0;
};

// The checks inside are EXPECT, because GoogleTest's ASSERT macros return without a value and
// can't be used in a function that returns one.
DecodedSound decode(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sound.mp3"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes must have left QFile's buffer before libsndfile opens the same path by itself.
    file.close();
    // libsndfile wants the format field to be zero when a file is opened for reading; the braces
    // clear it.
    SF_INFO info{};
    SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    EXPECT_NE(sound, nullptr) << sf_strerror(nullptr);
    if (!sound)
        return {};
    sf_close(sound);
    // The .mp3 ending proves nothing, as libsndfile goes by the content. This tells MPEG data
    // from, say, a WAV that would open just as well.
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    return {info.samplerate, info.frames};
}

TEST(WordSound, TheSyllablesAtTheReadAllPaceOneAfterTheOther)
{
    const SoundBank& bank = SoundBank::builtIn();
    const StudyWord word{"銀行", {"ngan4", "hong4"}};
    // The expected length is the sum of the syllables' own recordings at the same pace. Bytes over
    // bytes per frame over frames per second gives seconds: 44100 bytes of 2-byte frames at 22050
    // Hz would be 1 second. The cast to double comes first, so no division drops a remainder.
    double seconds = 0;
    for (const QString& syllable : word.syllables) {
        // The result of find is used unchecked, so both syllables of the word must be in the
        // built-in bank.
        const Recording paced = readingPace::atPace(*bank.find(syllable), Pace::Reading);
        seconds += double(paced.pcm.size()) / paced.format.bytesPerFrame() / paced.format.sampleRate;
    }
    const DecodedSound sound = decode(wordSound(word, bank));
    // Ends the test before the division below when nothing could be decoded.
    ASSERT_GT(sound.sampleRate, 0);
    // The encoder adds a frame or two of padding.
    EXPECT_NEAR(double(sound.frames) / sound.sampleRate, seconds, 0.15);
}

// The package's entries by name, read with libzip.
std::map<std::string, QByteArray> unzip(const std::string& package)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from the package's memory,
    // which must therefore outlive the archive.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    // ZIP_CHECKCONS asks for stricter consistency checks on opening, so a package whose directory
    // disagrees with its entries fails here.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
    zip_error_fini(&error);
    std::map<std::string, QByteArray> entries;
    if (!archive) {
        // libzip takes over the source only when opening succeeds; after a failure it still
        // belongs to this function. On the other path zip_close releases it.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The size in the entry's record is the unpacked one, so one read must fill the buffer
        // exactly; a shorter read fails the check below.
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

// Rows of a query on the collection, each row's columns joined by '|'.
class Collection {
public:
    // SQLite opens a database by path, so the bytes are first written into the object's own
    // temporary folder. Opening is read-only: the queries can't alter what the export wrote.
    explicit Collection(const QByteArray& bytes)
    {
        m_path = m_dir.filePath(QStringLiteral("collection.anki2"));
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
    }
    // The body of the destructor runs before the members go, so the database is closed before
    // m_dir removes the folder with its file.
    ~Collection() { sqlite3_close(m_db); }

    std::vector<QString> rows(const char* sql) const
    {
        std::vector<QString> rows;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        // A query that failed to prepare leaves the statement null; the loop is then skipped and
        // the caller gets no rows. Finalizing a null statement does nothing.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                columns += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            rows.push_back(columns.join(QLatin1Char('|')));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    sqlite3* m_db = nullptr;
};

TEST(AnkiPackage, OneNoteAndCardPerWordWithItsSound)
{
    const std::vector<StudyWord> words{{"仔女", {"zai2", "neoi2"}}, {"行", {"hang4"}}};
    AnkiDeckOptions options;
    options.deckName = QStringLiteral("粵語");
    // Upper case makes the two uses of a syllable distinguishable: the ruby must show ZAI2, while
    // the sound's name is still expected to come from zai2.
    options.spelling = [](const QString& syllable) { return syllable.toUpper(); };
    const auto entries = unzip(ankiPackage(words, SoundBank::builtIn(), options));
    ASSERT_TRUE(entries.count("collection.anki2") && entries.count("media"));

    // The media entry is a JSON object from entry names to file names: the sounds are stored as
    // "0", "1" and so on, in the order of the words.
    const QJsonObject media = QJsonDocument::fromJson(entries.at("media")).object();
    ASSERT_EQ(media.size(), qsizetype(words.size()));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string entry = std::to_string(i);
        EXPECT_EQ(media.value(QString::fromStdString(entry)).toString(), wordSoundName(words[i]));
        ASSERT_TRUE(entries.count(entry));
        EXPECT_GT(decode(entries.at(entry)).frames, 0);
    }

    const Collection collection(entries.at("collection.anki2"));
    EXPECT_EQ(collection.rows("SELECT ver FROM col"), std::vector<QString>{"11"});
    // Anki keeps all fields of a note in one column, separated by this character. Three are
    // expected: the word, the word with its syllables as ruby, and the sound.
    const QString front = QChar(0x1f);
    EXPECT_EQ(collection.rows("SELECT flds FROM notes ORDER BY id"),
              (std::vector<QString>{"仔女" + front + "<ruby>仔<rt>ZAI2</rt></ruby><ruby>女<rt>NEOI2</rt></ruby>" +
                                        front + "[sound:" + wordSoundName(words[0]) + "]",
                                    "行" + front + "<ruby>行<rt>HANG4</rt></ruby>" + front +
                                        "[sound:" + wordSoundName(words[1]) + "]"}));
    // Every note has its card, in the deck named, new and in the text's order.
    EXPECT_EQ(collection.rows("SELECT COUNT(*) FROM notes JOIN cards ON cards.nid = notes.id "
                              "WHERE cards.type = 0 AND cards.queue = 0 AND cards.due > 0"),
              std::vector<QString>{QString::number(words.size())});
    const std::vector<QString> decks = collection.rows("SELECT decks FROM col");
    ASSERT_EQ(decks.size(), 1u);
    // The decks are a JSON object keyed by deck id. The id the cards carry must lead to the deck
    // with the chosen name, or Anki would show them elsewhere.
    const QJsonObject deckList = QJsonDocument::fromJson(decks[0].toUtf8()).object();
    const QString deckOfCards = collection.rows("SELECT DISTINCT did FROM cards").at(0);
    EXPECT_EQ(deckList.value(deckOfCards).toObject().value("name").toString(), options.deckName);
    // The note type's fields and the sort field.
    EXPECT_EQ(collection.rows("SELECT sfld FROM notes ORDER BY id"), (std::vector<QString>{"仔女", "行"}));
    const QString noteType = collection.rows("SELECT DISTINCT mid FROM notes").at(0);
    const QJsonObject models =
        QJsonDocument::fromJson(collection.rows("SELECT models FROM col").at(0).toUtf8()).object();
    // The notes' type id has to be a key of the collection's models, since a note without its type
    // can't be displayed.
    EXPECT_TRUE(models.contains(noteType));
}

TEST(AnkiPackage, TwoExportsOfAWordAreOneNote)
{
    const std::vector<StudyWord> first{{"銀行", {"ngan4", "hong4"}}};
    const std::vector<StudyWord> second{{"行", {"hang4"}}, {"銀行", {"ngan4", "hong4"}}};
    // The Collection is a temporary that lasts until the rows have been copied out. Ordering by id
    // gives the words' order.
    const auto guids = [](const std::vector<StudyWord>& words) {
        const auto entries = unzip(ankiPackage(words, SoundBank::builtIn(), {}));
        return Collection(entries.at("collection.anki2")).rows("SELECT guid FROM notes ORDER BY id");
    };
    const std::vector<QString> a = guids(first);
    const std::vector<QString> b = guids(second);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    // 銀行 is first in one export and second in the other, so an id made from the position would
    // differ. Anki matches notes by guid on import, and equal guids make the second export meet
    // the first one's note.
    EXPECT_EQ(a[0], b[1]);
    EXPECT_NE(b[0], b[1]);
}

TEST(AnkiPackage, AFailedWriteLeavesNoFileAndTheOldOneWhole)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.apkg"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old deck");
    file.close();
    struct Case {
        const char* name;
        QString path;
        std::vector<StudyWord> words;
        AnkiDeckOptions options = {};
    };
    AnkiDeckOptions abandoned;
    // Returning false abandons the export. This one agrees while done is 0 and refuses from 1 on,
    // with two words to make.
    abandoned.progress = [](std::size_t done, std::size_t) { return done < 1; };
    const Case cases[] = {
        {"no words", kept, {}},
        {"abandoned", kept, {{"行", {"hang4"}}, {"銀行", {"ngan4", "hong4"}}}, abandoned},
        {"no such folder", dir.filePath(QStringLiteral("missing/deck.apkg")), {{"行", {"hang4"}}}},
        {"a folder in the way", dir.path(), {{"行", {"hang4"}}}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(
            writeAnkiPackage(QFile::encodeName(c.path).toStdString(), c.words, SoundBank::builtIn(), c.options),
            std::runtime_error)
            << c.name;
        // Hidden files are listed too, so a temporary file left under a dotted name would show.
        // The check follows each case, which ties a leftover to the case that made it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.apkg"}) << c.name;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old deck");
}

} // namespace
} // namespace voxlinga
