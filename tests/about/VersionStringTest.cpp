/*
 * Checks versionString() on real program files linked with a version note and on small ELF files
 * built here byte by byte. For the built ones, noteBytes() lays out the notes, makeElf() wraps
 * them in headers and writeFile() puts the result into a temporary folder; versionText_data()
 * hands the paths on as rows. versionText() then asks for the version of each path and compares
 * the text. A file that is missing, damaged or without a fitting note must give an empty string.
 * The folder belongs to the test object, so the files last until all rows have run.
 */
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using voxlinga::BuildNumber;
using voxlinga::versionString;

namespace {

// One ELF note. For a version the words are its four numbers: {3, 2, 1, 9} is shown as "3.2 Build
// 9", so the third never appears in the text.
struct Note {
    QByteArray name; // without the terminating zero
    quint32 type;
    std::vector<quint32> words;
};

// The rows fill this by position, so the order of the fields must not change: {true, false, true,
// false} means 64-bit, little-endian, with a section table and without program headers.
struct ElfShape {
    bool is64 = true;
    bool bigEndian = false;
    bool sections = true;
    bool segments = true;
    // Used as a divisor when padding, so it must not be zero.
    quint32 alignment = 4;
    quint64 noteOffsetShift = 0; // moves the recorded note offset, not the notes
};

// Writes integers in the byte order of the file being built.
class Writer {
public:
    // Append mode makes each Writer start after the bytes already there instead of at byte 0. That
    // lets several of them, and direct appends, take turns on one array.
    Writer(QByteArray* bytes, bool bigEndian) : m_stream(bytes, QIODevice::WriteOnly | QIODevice::Append)
    {
        m_stream.setByteOrder(bigEndian ? QDataStream::BigEndian : QDataStream::LittleEndian);
    }
    void u16(quint16 v) { m_stream << v; }
    void u32(quint32 v) { m_stream << v; }
    // Addresses, offsets and sizes take 8 bytes in a 64-bit file and 4 in a 32-bit one.
    void word(bool is64, quint64 v) { is64 ? void(m_stream << v) : void(m_stream << quint32(v)); }

private:
    QDataStream m_stream;
};

// Each note is three integers (name size with its zero, data size in bytes, type), then the name
// and the data, each padded to the alignment. The version note takes 12 + 9 + 3 + 16 = 40 bytes.
// The GNU note takes 36 at alignment 4 but 40 at alignment 8, so a reader using the wrong
// alignment misses the note behind it.
QByteArray noteBytes(const std::vector<Note>& notes, const ElfShape& shape)
{
    QByteArray bytes;
    auto pad = [&] {
        while (bytes.size() % shape.alignment)
            bytes.append('\0');
    };
    for (const Note& note : notes) {
        Writer w(&bytes, shape.bigEndian);
        w.u32(note.name.size() + 1);
        w.u32(quint32(note.words.size() * 4));
        w.u32(note.type);
        bytes.append(note.name).append('\0');
        pad();
        // The name and padding were appended without the first Writer, so a new one is made that
        // starts at the present end.
        Writer d(&bytes, shape.bigEndian);
        for (quint32 word : note.words)
            d.u32(word);
        pad();
    }
    return bytes;
}

// A minimal ELF file: header, one PT_NOTE program header and/or a null and a
// SHT_NOTE section header, and the notes at offset 0x100.
QByteArray makeElf(const std::vector<Note>& notes, const ElfShape& shape)
{
    const bool is64 = shape.is64;
    const QByteArray noteArea = noteBytes(notes, shape);
    const quint64 headerSize = is64 ? 64 : 52;
    const quint64 programHeaderSize = is64 ? 56 : 32;
    const quint64 sectionHeaderSize = is64 ? 64 : 40;
    const quint64 noteOffset = 0x100;
    // The section table follows the notes directly: with one version note of 40 bytes it starts at
    // 0x128.
    const quint64 sectionTable = noteOffset + noteArea.size();

    QByteArray bytes("\x7f"
                     "ELF",
                     4);
    // These three bytes give the word size, the byte order and the format version. With the 4
    // bytes before and the 9 zeros after, the identity has its full 16 bytes.
    bytes.append(char(is64 ? 2 : 1)).append(char(shape.bigEndian ? 2 : 1)).append(char(1));
    bytes.append(QByteArray(9, '\0'));
    Writer w(&bytes, shape.bigEndian);
    w.u16(2);             // executable
    w.u16(is64 ? 62 : 3); // x86-64 / i386
    w.u32(1);
    w.word(is64, 0); // entry
    // A table that is left out gets offset 0 here and count 0 below, so the reader has to rely on
    // the other one.
    w.word(is64, shape.segments ? headerSize : 0);
    w.word(is64, shape.sections ? sectionTable : 0);
    w.u32(0);
    w.u16(quint16(headerSize));
    w.u16(quint16(programHeaderSize));
    w.u16(shape.segments ? 1 : 0);
    w.u16(quint16(sectionHeaderSize));
    w.u16(shape.sections ? 2 : 0);
    w.u16(0);

    // Both tables record the same offset, so a shift leads the reader astray whichever of them it
    // uses.
    const quint64 recordedOffset = noteOffset + shape.noteOffsetShift;
    if (shape.segments) {
        Writer p(&bytes, shape.bigEndian);
        p.u32(4); // PT_NOTE
        // The two formats order the fields differently: the flags come second in a 64-bit program
        // header but next to last in a 32-bit one.
        if (is64) {
            p.u32(4);
            p.word(true, recordedOffset);
            p.word(true, 0);
            p.word(true, 0);
            p.word(true, noteArea.size());
            p.word(true, noteArea.size());
            p.word(true, shape.alignment);
        } else {
            p.word(false, recordedOffset);
            p.word(false, 0);
            p.word(false, 0);
            p.word(false, noteArea.size());
            p.word(false, noteArea.size());
            p.u32(4);
            p.word(false, shape.alignment);
        }
    }
    // Fills up to the fixed note offset. The headers take at most 64 + 56 = 120 bytes, so the
    // count of zeros stays positive.
    bytes.append(QByteArray(int(noteOffset) - bytes.size(), '\0'));
    bytes.append(noteArea);
    if (shape.sections) {
        bytes.append(QByteArray(int(sectionHeaderSize), '\0')); // section 0 is always null
        Writer s(&bytes, shape.bigEndian);
        s.u32(0);
        s.u32(7);        // SHT_NOTE
        s.word(is64, 2); // allocated
        s.word(is64, 0);
        s.word(is64, recordedOffset);
        s.word(is64, noteArea.size());
        s.u32(0);
        s.u32(0);
        s.word(is64, shape.alignment);
        s.word(is64, 0);
    }
    return bytes;
}

const Note kVersion3219{"Voxlinga", 1, {3, 2, 1, 9}};
// Placed before the version note in some rows, so the reader must step over a note of another
// owner and size.
const Note kGnuBuildId{"GNU", 3, {0xdeadbeef, 0x01234567, 0x89abcdef, 0x00112233, 0x44556677}};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class VersionStringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void versionText_data();
    void versionText();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
};

// Qt Test calls this before any other test and skips the rest if it fails. The length 9 takes in
// the terminating zero, as the name is stored in the note.
void VersionStringTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(fileBytes(QStringLiteral(VERSION_PROBE_BUILD)).contains(QByteArray("Voxlinga", 9)));
}

// All rows are built before the first one runs, so each needs its own file name; a repeated name
// would overwrite the file of an earlier row.
QString VersionStringTest::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void VersionStringTest::versionText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withBuild");
    QTest::addColumn<QString>("expected");

    const QString build = QStringLiteral(VERSION_PROBE_BUILD);
    const QString other = QStringLiteral(VERSION_PROBE_2_0_3_4);

    // Real program files linked with the note.
    QTest::newRow("build's version with build") << build << true << "1.1 Build 57";
    QTest::newRow("build's version short") << build << false << "1.1";
    // The third number, 3, is left out in both forms, and the last one appears only as the build.
    QTest::newRow("2.0.3.4 with build") << other << true << "2.0 Build 4";
    QTest::newRow("2.0.3.4 short") << other << false << "2.0";
    QTest::newRow("note kept by a garbage-collecting, stripped link")
        << QStringLiteral(VERSION_PROBE_GC) << true << "1.1 Build 57";

    // Files without the note, or not readable as ELF at all.
    QTest::newRow("program with other notes only") << "/bin/true" << true << "";
    // This program contains the name as ordinary string data but not as a note, so finding the
    // bytes alone must not count.
    QTest::newRow("this test program") << QCoreApplication::applicationFilePath() << true << "";
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("absent")) << true << "";
    QTest::newRow("folder") << m_dir.path() << true << "";
    QTest::newRow("empty file") << writeFile(QStringLiteral("empty"), QByteArray()) << true << "";
    QTest::newRow("text file") << writeFile(QStringLiteral("text"), "Voxlinga 1.1.0.57\n") << true << "";

    const QByteArray probe = fileBytes(build);
    // The name and its zero take 9 bytes, padded to 12. Cutting at noteAt + 12 therefore keeps the
    // whole name and ends where the four numbers would begin.
    const qsizetype noteAt = probe.indexOf(QByteArray("Voxlinga", 9));
    QTest::newRow("cut inside the identity") << writeFile(QStringLiteral("cut10"), probe.left(10)) << true << "";
    QTest::newRow("header only") << writeFile(QStringLiteral("cut64"), probe.left(64)) << true << "";
    QTest::newRow("cut inside the note") << writeFile(QStringLiteral("cutnote"), probe.left(noteAt + 12)) << true << "";

    // Hand-built files for the layouts this machine's compiler does not make.
    auto elf = [&](const char* name, const std::vector<Note>& notes, ElfShape shape) {
        return writeFile(QLatin1String(name), makeElf(notes, shape));
    };
    // The defaults give a 64-bit little-endian file that has both tables.
    ElfShape shape;
    QTest::newRow("64-bit, sections only")
        << elf("s64", {kVersion3219}, {true, false, true, false}) << true << "3.2 Build 9";
    QTest::newRow("64-bit, program headers only")
        << elf("p64", {kVersion3219}, {true, false, false, true}) << true << "3.2 Build 9";
    QTest::newRow("32-bit, sections only")
        << elf("s32", {kVersion3219}, {false, false, true, false}) << true << "3.2 Build 9";
    QTest::newRow("32-bit, program headers only")
        << elf("p32", {kVersion3219}, {false, false, false, true}) << true << "3.2 Build 9";
    QTest::newRow("32-bit big-endian") << elf("b32", {kVersion3219}, {false, true, true, true}) << true
                                       << "3.2 Build 9";
    QTest::newRow("64-bit big-endian") << elf("b64", {kVersion3219}, {true, true, false, true}) << true
                                       << "3.2 Build 9";
    QTest::newRow("after another note") << elf("after", {kGnuBuildId, kVersion3219}, shape) << true << "3.2 Build 9";
    QTest::newRow("8-byte aligned notes")
        << elf("align8", {kGnuBuildId, kVersion3219}, {true, false, true, true, 8}) << true << "3.2 Build 9";
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the numbers have to be
    // handled as unsigned.
    QTest::newRow("large numbers") << elf("large", {{"Voxlinga", 1, {65535, 10, 7, 4000000000u}}}, shape) << true
                                   << "65535.10 Build 4000000000";
    // The name has the same length as the right one and differs only in its last letter, so
    // comparing sizes is not enough.
    QTest::newRow("other owner") << elf("owner", {{"Voxlingo", 1, {3, 2, 1, 9}}}, shape) << true << "";
    QTest::newRow("other note type") << elf("type", {{"Voxlinga", 2, {3, 2, 1, 9}}}, shape) << true << "";
    QTest::newRow("three numbers only") << elf("short", {{"Voxlinga", 1, {3, 2, 1}}}, shape) << true << "";
    // The recorded offset becomes 0x100 + 0x10000, far behind the end of a file of a few hundred
    // bytes.
    QTest::newRow("note area beyond the end of the file")
        << elf("beyond", {kVersion3219}, {true, false, true, true, 4, 0x10000}) << true << "";

    // The default shape is little-endian, so the byte at 0x100 is the lowest of the name size. It
    // changes the size from 9 to 127, while the whole note area has 40 bytes.
    QByteArray oversized = makeElf({kVersion3219}, shape);
    oversized[0x100] = '\x7f'; // name size far larger than the note area
    QTest::newRow("name size past the note area") << writeFile(QStringLiteral("oversized"), oversized) << true << "";
}

void VersionStringTest::versionText()
{
    QFETCH(QString, path);
    QFETCH(bool, withBuild);
    QFETCH(QString, expected);
    QCOMPARE(versionString(path, withBuild ? BuildNumber::Include : BuildNumber::Omit), expected);
}

QTEST_GUILESS_MAIN(VersionStringTest)
#include "VersionStringTest.moc"
