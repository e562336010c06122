// The windows' study-card export: the session's words, or none, to a file.
#include "StudyCardsExport.h"

#include "ReadingSession.h"

#include "../reading/ReadingFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace voxlinga {
namespace {

// Runs each text through conversion and a fresh session, exports the chosen entries, and requires
// the return value and the file on disk to agree on whether a package was written.
TEST(StudyCardsExport, WritesAPackageOnlyWhenTheEntriesHoldAWord)
{
    QTemporaryDir dir;
    struct Case {
        const char* text;
        // Half-open: {3, 5} takes entries 3 and 4, so {4, 4} is empty, while {0, 99} may run past
        // the end of the nine-character text.
        IndexRange entries;
        bool written;
    };
    const Case cases[] = {
        {"我哋喺銀行等巴士。", {0, 99}, true},
        {"我哋喺銀行等巴士。", {3, 5}, true}, // 銀行, as a selection gives it
        {"我哋喺銀行等巴士。", {4, 4}, false},
        {"", {0, 99}, false},
    };
    // Numbering gives each case its own path, so a package left by an earlier case cannot satisfy
    // or break a later existence check.
    int file = 0;
    for (const Case& c : cases) {
        ReadingSession session;
        const QString text = QString::fromUtf8(c.text);
        session.setConversion(text, convertText(text, test::readingDictionary(), test::readingWords()).result);
        const QString path = dir.filePath(QStringLiteral("deck%1.apkg").arg(++file));
        EXPECT_EQ(exportStudyCards(path, session, c.entries), c.written) << c.text;
        QFile package(path);
        EXPECT_EQ(package.exists(), c.written) << c.text;
        if (c.written) {
            ASSERT_TRUE(package.open(QIODevice::ReadOnly));
            // A ZIP archive with content starts with these four bytes, the signature of its first
            // local file header.
            EXPECT_TRUE(package.read(4) == QByteArray("PK\x03\x04", 4)) << c.text;
        }
    }
}

} // namespace
} // namespace voxlinga
