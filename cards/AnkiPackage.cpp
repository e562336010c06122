/*
 * Turns a list of study words into the bytes of an Anki package, built wholly in memory.
 * ankiPackage first makes each word's MP3 and adds it to the zip under its index. It then has
 * collection() build an SQLite database with a note and a card per word, and adds that and the
 * media list. The words, the sound names and the numbered entries share one index, so their order
 * must not change between these steps. Database and ZipInMemory own the library handles and turn
 * library failures into std::runtime_error.
 */
#include "AnkiPackage.h"

#include "CardLibraries.h"

#include "Files.h"
#include "WordSound.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>
#include <zip.h>

#include <memory>
#include <stdexcept>

namespace voxlinga {
namespace {

// Fixed, so that the note type is one and the same in every export: Anki then adds the notes
// of a second deck to the note type the first one brought.
constexpr qint64 kNoteTypeId = 1767225600000;
// Anki expects a deck with id 1 in a collection, so collection() writes this one next to the deck
// that takes the cards.
constexpr qint64 kDefaultDeckId = 1;

// The inserts in collection() give values without column names, so the order and number of columns
// here must match theirs. The revlog and graves tables stay empty, but belong to the schema that
// Anki opens.
const char kSchema[] = R"sql(
CREATE TABLE col (id integer PRIMARY KEY, crt integer NOT NULL, mod integer NOT NULL, scm integer NOT NULL,
  ver integer NOT NULL, dty integer NOT NULL, usn integer NOT NULL, ls integer NOT NULL, conf text NOT NULL,
  models text NOT NULL, decks text NOT NULL, dconf text NOT NULL, tags text NOT NULL);
CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer NOT NULL, mod integer NOT NULL,
  usn integer NOT NULL, tags text NOT NULL, flds text NOT NULL, sfld integer NOT NULL, csum integer NOT NULL,
  flags integer NOT NULL, data text NOT NULL);
CREATE TABLE cards (id integer PRIMARY KEY, nid integer NOT NULL, did integer NOT NULL, ord integer NOT NULL,
  mod integer NOT NULL, usn integer NOT NULL, type integer NOT NULL, queue integer NOT NULL, due integer NOT NULL,
  ivl integer NOT NULL, factor integer NOT NULL, reps integer NOT NULL, lapses integer NOT NULL,
  left integer NOT NULL, odue integer NOT NULL, odid integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE revlog (id integer PRIMARY KEY, cid integer NOT NULL, usn integer NOT NULL, ease integer NOT NULL,
  ivl integer NOT NULL, lastIvl integer NOT NULL, factor integer NOT NULL, time integer NOT NULL,
  type integer NOT NULL);
CREATE TABLE graves (usn integer NOT NULL, oid integer NOT NULL, type integer NOT NULL);
CREATE INDEX ix_notes_usn ON notes (usn);
CREATE INDEX ix_cards_usn ON cards (usn);
CREATE INDEX ix_revlog_usn ON revlog (usn);
CREATE INDEX ix_cards_nid ON cards (nid);
CREATE INDEX ix_cards_sched ON cards (did, queue, due);
CREATE INDEX ix_revlog_cid ON revlog (cid);
CREATE INDEX ix_notes_csum ON notes (csum);
)sql";

// The class "word" is the one noteType() puts around the front and the back. The reading's 45% is
// relative to the text it stands over: 0.45 of 56px is about 25px.
const char kCardStyle[] = ".card { font-family: sans-serif; font-size: 28px; text-align: center; }\n"
                          ".word { font-size: 56px; }\n"
                          "rt { font-size: 45%; }\n";

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Each character under its syllable, as the reading view shows the word.
QString rubyReading(const StudyWord& word, const SyllableWriting& spelling)
{
    // Counted in code points rather than UTF-16 units, so that a rare character stored as a
    // surrogate pair still takes one syllable and those after it keep their own.
    const QList<uint> characters = word.characters.toUcs4();
    QString html;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A character beyond the last syllable gets an empty one; syllables beyond the last
        // character are left out.
        const QString syllable = i < word.syllables.size() ? word.syllables[i] : QString();
        const char32_t character = characters[i];
        // Both values go into one arg() call, which replaces the markers in a single pass, so a
        // "%2" within the first value would not be taken for a marker.
        html += QStringLiteral("<ruby>%1<rt>%2</rt></ruby>")
                    .arg(htmlEscaped(QString::fromUcs4(&character, 1)),
                         htmlEscaped(spelling ? spelling(syllable) : syllable));
    }
    return html;
}

QByteArray sha1(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
}

// Anki's checksum of a note's first field: the first 32 bits of its SHA-1, as a number.
qint64 fieldChecksum(const QString& field)
{
    // Eight hex digits are 32 bits without a sign, up to 4294967295 for "ffffffff", which is why
    // the result is 64 bits wide.
    return sha1(field).toHex().left(8).toLongLong(nullptr, 16);
}

// The note's identity for Anki's import: a word and its reading is one note in every export.
QString noteGuid(const StudyWord& word)
{
    // The 20 bytes of the digest make 27 base64 characters without padding, and the first 16 carry
    // 96 bits of it. The deck's name is not part of the key. A change to the prefix, the
    // separators or the length gives every word a new identity, and Anki would import words it
    // already has as new notes.
    return QString::fromLatin1(
        sha1(QStringLiteral("voxlinga\t") + word.characters + QLatin1Char('\t') + word.syllables.join(QLatin1Char(' ')))
            .toBase64(QByteArray::OmitTrailingEquals)
            .left(16));
}

// A deck's id from its name, so that the same deck name gathers every export's cards.
qint64 deckId(const QString& name)
{
    // Ten hex digits give 40 bits, and bit 41 is then set on top, so the id lies from
    // 2199023255552 up to just below 3298534883328. It therefore cannot meet kDefaultDeckId, and a
    // digest that begins with zeros still gives a large id.
    return (sha1(QStringLiteral("voxlinga deck\t") + name).toHex().left(10).toLongLong(nullptr, 16)) | (1LL << 41);
}

// One entry of the collection's deck list. "conf" 1 points to the options group that deckOptions()
// describes, "dyn" 0 makes it an ordinary deck rather than a filtered one, and usn -1 marks it as
// not yet synchronised.
QJsonObject deckObject(qint64 id, const QString& name, qint64 modified)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"mod", modified},
                       {"usn", -1},
                       {"desc", QString()},
                       {"dyn", 0},
                       {"conf", 1},
                       {"collapsed", false},
                       {"browserCollapsed", false},
                       {"extendNew", 0},
                       {"extendRev", 0},
                       {"newToday", QJsonArray{0, 0}},
                       {"revToday", QJsonArray{0, 0}},
                       {"lrnToday", QJsonArray{0, 0}},
                       {"timeToday", QJsonArray{0, 0}}};
}

// The options group both decks refer to by id 1; collection() must file it under the key "1" too.
// Learning delays are in minutes and intervals in days, and the factor is in thousandths: 2500
// stands for 250%.
QJsonObject deckOptions()
{
    return QJsonObject{
        {"id", 1},
        {"name", "Default"},
        {"mod", 0},
        {"usn", 0},
        {"maxTaken", 60},
        {"autoplay", true},
        {"timer", 0},
        {"replayq", true},
        {"dyn", false},
        {"new", QJsonObject{{"bury", false},
                            {"delays", QJsonArray{1, 10}},
                            {"initialFactor", 2500},
                            {"ints", QJsonArray{1, 4, 0}},
                            {"order", 1},
                            {"perDay", 20}}},
        {"rev",
         QJsonObject{
             {"bury", false}, {"ease4", 1.3}, {"ivlFct", 1}, {"maxIvl", 36500}, {"perDay", 200}, {"hardFactor", 1.2}}},
        {"lapse",
         QJsonObject{{"delays", QJsonArray{10}}, {"leechAction", 1}, {"leechFails", 8}, {"minInt", 1}, {"mult", 0}}}};
}

// The order is the field's place in a note's joined text, so it must agree with the order in which
// collection() joins the values.
QJsonObject field(const char* name, int order)
{
    return QJsonObject{{"name", QLatin1String(name)},
                       {"ord", order},
                       {"sticky", false},
                       {"rtl", false},
                       {"font", "Arial"},
                       {"size", 20},
                       {"media", QJsonArray{}}};
}

// Describes the three fields and the single card made from them. The names in double braces must
// be those given to field(), or Anki cannot fill the templates.
QJsonObject noteType(qint64 deck, qint64 modifiedSeconds)
{
    // The back does not repeat the front, since the reading already holds the characters under
    // their syllables. The null deck id means that the template does not override the deck.
    const QJsonObject card{{"name", "Word"},
                           {"ord", 0},
                           {"qfmt", "<div class=\"word\">{{Characters}}</div>"},
                           {"afmt", "<div class=\"word\">{{Reading}}</div>\n{{Sound}}"},
                           {"bqfmt", ""},
                           {"bafmt", ""},
                           {"did", QJsonValue::Null}};
    // "sortf" 0 sorts by Characters. "req" says that card 0 exists when any of the fields in its
    // list, here field 0 alone, has text.
    return QJsonObject{{"id", kNoteTypeId},
                       {"name", "Voxlinga word"},
                       {"type", 0},
                       {"mod", modifiedSeconds},
                       {"usn", -1},
                       {"sortf", 0},
                       {"did", deck},
                       {"tmpls", QJsonArray{card}},
                       {"flds", QJsonArray{field("Characters", 0), field("Reading", 1), field("Sound", 2)}},
                       {"css", QLatin1String(kCardStyle)},
                       {"latexPre", "\\documentclass[12pt]{article}\n\\begin{document}\n"},
                       {"latexPost", "\\end{document}"},
                       {"latexsvg", false},
                       {"req", QJsonArray{QJsonArray{0, "any", QJsonArray{0}}}},
                       {"tags", QJsonArray{}},
                       {"vers", QJsonArray{}}};
}

QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// An SQLite database in memory, closed with the object. A failed call throws, and what was written
// so far is lost with the database, so no half-made collection gets out.
class Database {
public:
    Database()
    {
        if (sqliteLibrary().open(":memory:", &m_db) != SQLITE_OK)
            throw std::runtime_error("Cannot make the Anki collection: " + std::string(sqliteLibrary().errmsg(m_db)));
    }
    // SQLite refuses to close a connection that still has open statements; insert() finalizes its
    // own before it returns or throws.
    ~Database() { sqliteLibrary().close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void execute(const char* sql)
    {
        char* message = nullptr;
        if (sqliteLibrary().exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // Copied before the free, because SQLite allocated the message and the exception
            // outlives it.
            const std::string reason = message ? message : "unknown error";
            sqliteLibrary().free(message);
            throw std::runtime_error("Cannot make the Anki collection: " + reason);
        }
    }

    // One statement run with its values, in order.
    void insert(const char* sql, const QVariantList& values)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqliteLibrary().prepare_v2(m_db, sql, -1, &raw, nullptr) != SQLITE_OK)
            fail();
        // Owns the statement from here on, so that it is finalized when a bind or the step throws
        // as well.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqliteLibrary().finalize);
        // Placeholders count from 1 and the list from 0. A QString is bound as text and any other
        // value as a 64-bit integer, so callers pass these two kinds.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& value = values[i];
            // SQLITE_TRANSIENT makes SQLite copy the text at once, which it must, since the UTF-8
            // bytes are a temporary that is gone after this expression.
            const int bound =
                value.typeId() == QMetaType::QString
                    ? sqliteLibrary().bind_text(raw, i + 1, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT)
                    : sqliteLibrary().bind_int64(raw, i + 1, value.toLongLong());
            if (bound != SQLITE_OK)
                fail();
        }
        if (sqliteLibrary().step(raw) != SQLITE_DONE)
            fail();
    }

    // The database as the bytes its file would have. SQLite allocates them, so they are copied
    // into a QByteArray and given back to SQLite. Call it after COMMIT, so that the rows are part
    // of it.
    QByteArray bytes() const
    {
        sqlite3_int64 size = 0;
        unsigned char* data = sqliteLibrary().serialize(m_db, "main", &size, 0);
        if (!data)
            throw std::runtime_error("Cannot make the Anki collection: out of memory");
        QByteArray copy(reinterpret_cast<const char*>(data), qsizetype(size));
        sqliteLibrary().free(data);
        return copy;
    }

private:
    [[noreturn]] void fail() const
    {
        throw std::runtime_error("Cannot make the Anki collection: " + std::string(sqliteLibrary().errmsg(m_db)));
    }

    sqlite3* m_db = nullptr;
};

// Fills the tables and returns the database file. soundNames must hold a name for each word, at
// the same index.
QByteArray collection(const std::vector<StudyWord>& words, const QStringList& soundNames,
                      const AnkiDeckOptions& options)
{
    // Read once, so that all ids and times come from the same moment. Anki wants some times in
    // milliseconds and others in seconds.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 milliseconds = now.toMSecsSinceEpoch();
    const qint64 seconds = milliseconds / 1000;
    const qint64 deck = deckId(options.deckName);

    Database db;
    db.execute(kSchema);
    db.execute("BEGIN");
    // Opens on the new deck. New cards take the positions 1 to n below, so the next free one is n
    // + 1: 4 after three words.
    const QJsonObject configuration{{"activeDecks", QJsonArray{deck}},
                                    {"curDeck", deck},
                                    {"newSpread", 0},
                                    {"collapseTime", 1200},
                                    {"timeLim", 0},
                                    {"estTimes", true},
                                    {"dueCounts", true},
                                    {"curModel", QString::number(kNoteTypeId)},
                                    {"nextPos", qint64(words.size()) + 1},
                                    {"sortType", "noteFld"},
                                    {"sortBackwards", false},
                                    {"addToCur", true}};
    const QJsonObject decks{{QString::number(kDefaultDeckId), deckObject(kDefaultDeckId, "Default", seconds)},
                            {QString::number(deck), deckObject(deck, options.deckName, seconds)}};
    // The creation time is cut to the start of the UTC day: 1000000 seconds less the remainder
    // 49600 gives 950400. The 11 is the schema version.
    db.insert("INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')",
              {seconds - seconds % 86400, milliseconds, milliseconds, compactJson(configuration),
               compactJson(QJsonObject{{QString::number(kNoteTypeId), noteType(deck, seconds)}}), compactJson(decks),
               compactJson(QJsonObject{{"1", deckOptions()}})});
    for (std::size_t i = 0; i < words.size(); ++i) {
        const StudyWord& word = words[i];
        const QString sound = QStringLiteral("[sound:%1]").arg(soundNames[qsizetype(i)]);
        // Anki splits a note's fields at the character 0x1f. Characters and reading are HTML here,
        // while the sort field and the checksum below take the plain characters.
        const QString fields =
            QStringList{htmlEscaped(word.characters), rubyReading(word, options.spelling), sound}.join(QChar(0x1f));
        // One millisecond apart per word, which keeps the ids distinct within the export however
        // fast the loop runs.
        const qint64 note = milliseconds + qint64(i);
        db.insert(
            "INSERT INTO notes VALUES (?, ?, ?, ?, -1, '', ?, ?, ?, 0, '')",
            {note, noteGuid(word), kNoteTypeId, seconds, fields, word.characters, fieldChecksum(word.characters)});
        // The card can reuse the note's id because the two are keys of different tables. Type and
        // queue 0 mean a new card, for which the due value is its position, so cards come up in
        // the order of the words.
        db.insert("INSERT INTO cards VALUES (?, ?, ?, 0, ?, -1, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')",
                  {note, note, deck, seconds, qint64(i) + 1});
    }
    db.execute("COMMIT");
    return db.bytes();
}

// libzip gathers the package in memory; its entries point at `kept`, which outlives it.
class ZipInMemory {
public:
    ZipInMemory()
    {
        // The destructor does not run when a constructor throws, so the failure path below
        // releases the error and the source by hand.
        zip_error_t error;
        zipLibrary().error_init(&error);
        m_source = zipLibrary().source_buffer_create(nullptr, 0, 0, &error);
        if (m_source)
            m_archive = zipLibrary().open_from_source(m_source, ZIP_TRUNCATE, &error);
        if (!m_archive) {
            // The text belongs to the error object, so it is copied before error_fini releases it.
            const std::string reason = zipLibrary().error_strerror(&error);
            zipLibrary().error_fini(&error);
            if (m_source)
                zipLibrary().source_free(m_source);
            throw std::runtime_error("Cannot make the Anki package: " + reason);
        }
        zipLibrary().error_fini(&error);
        // The archive took over the first reference when it opened the source and drops it on
        // closing. This second one keeps the buffer alive for finish() to read.
        zipLibrary().source_keep(m_source);
    }
    ~ZipInMemory()
    {
        // After a successful finish() there is no archive left. In other cases it is dropped
        // unwritten, while the kept bytes still exist.
        if (m_archive)
            zipLibrary().discard(m_archive);
        zipLibrary().source_free(m_source);
    }
    ZipInMemory(const ZipInMemory&) = delete;
    ZipInMemory& operator=(const ZipInMemory&) = delete;

    // `stored`: kept as it is, for what is compressed already (the MP3 sounds).
    void add(const QString& name, QByteArray bytes, bool stored = false)
    {
        // libzip does not copy the buffer and reads it when the archive closes. A growing vector
        // moves the QByteArrays but not the bytes they point to, so earlier entries stay valid.
        m_kept.push_back(std::move(bytes));
        const QByteArray& data = m_kept.back();
        zip_source_t* entry = zipLibrary().source_buffer(m_archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            entry ? zipLibrary().file_add(m_archive, name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over the entry when file_add succeeds; after a failure it is still ours
            // to free.
            if (entry)
                zipLibrary().source_free(entry);
            fail(zipLibrary().strerror(m_archive));
        }
        if (stored && zipLibrary().set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0)
            fail(zipLibrary().strerror(m_archive));
    }

    // Closes the archive and reads the package back from the buffer. Call it once, after the last
    // add(), as there is no archive to add to afterwards.
    std::string finish()
    {
        if (zipLibrary().close(m_archive) < 0)
            fail(zipLibrary().strerror(m_archive));
        // A successful close has freed the archive, so the destructor must not discard it again.
        // After a failed close it is still there to discard.
        m_archive = nullptr;
        zip_stat_t stat;
        if (zipLibrary().source_stat(m_source, &stat) < 0 || zipLibrary().source_open(m_source) < 0)
            fail(zipLibrary().error_strerror(zipLibrary().source_error(m_source)));
        std::string bytes(std::size_t(stat.size), '\0');
        const zip_int64_t read = zipLibrary().source_read(m_source, bytes.data(), stat.size);
        zipLibrary().source_close(m_source);
        if (read != zip_int64_t(stat.size))
            fail(zipLibrary().error_strerror(zipLibrary().source_error(m_source)));
        return bytes;
    }

private:
    [[noreturn]] static void fail(const char* reason)
    {
        throw std::runtime_error(std::string("Cannot make the Anki package: ") + reason);
    }

    zip_source_t* m_source = nullptr;
    zip_t* m_archive = nullptr;
    std::vector<QByteArray> m_kept;
};

} // namespace

// Progress is reported after each sound: for three words as 1, 2 and 3 of 3. A false return throws
// even after the last word, and the destructor of the zip drops what was gathered.
std::string ankiPackage(const std::vector<StudyWord>& words, const SoundBank& bank, const AnkiDeckOptions& options)
{
    if (words.empty())
        throw std::runtime_error(
            "There are no words to make study cards of: convert a text with Chinese characters first");
    ZipInMemory zip;
    QStringList soundNames;
    QJsonObject media;
    for (std::size_t i = 0; i < words.size(); ++i) {
        soundNames += wordSoundName(words[i]);
        // Anki's media list: the entry "0" holds the file named "voxlinga-….mp3", and so on.
        media.insert(QString::number(i), soundNames.back());
        zip.add(QString::number(i), wordSound(words[i], bank), true);
        if (options.progress && !options.progress(i + 1, words.size()))
            throw PackageAbandoned();
    }
    // Comes after the loop because the notes name the sounds, and soundNames is complete only now.
    zip.add(QStringLiteral("collection.anki2"), collection(words, soundNames, options));
    zip.add(QStringLiteral("media"), QJsonDocument(media).toJson(QJsonDocument::Compact));
    return zip.finish();
}

void writeAnkiPackage(const std::string& path, const std::vector<StudyWord>& words, const SoundBank& bank,
                      const AnkiDeckOptions& options)
{
    // Made whole before the file is touched, then replaced in one step.
    replaceFile(path, ankiPackage(words, bank, options));
}

} // namespace voxlinga
