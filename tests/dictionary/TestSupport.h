#pragma once

#include "Dictionary.h"
#include "JetWriter.h"
#include "Words.h"

#include <string>
#include <vector>

namespace voxlinga::test {

// A folder of its own under /tmp, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string fixture(const std::string& name);
Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);
void writeText(const std::string& path, const std::string& text);

struct CommandResult {
    int status = -1; // exit status, or -1 when the command did not exit normally
    std::string out;
    std::string err;
};

// Runs a shell command line, capturing both output streams.
CommandResult run(const std::string& commandLine);
std::string shellQuote(const std::string& text);

// The message of the DictionaryError that `action` throws; fails the test (and returns
// "") when it throws nothing or another exception.
template <typename Action> std::string dictionaryError(Action action)
{
    try {
        action();
    } catch (const DictionaryError& e) {
        return e.what();
    }
    return "";
}

// The dictionary file as Access would make it from the same rows: tables yy and (given
// words) cy as writeDictionary lays them out, without table digest.
JetDatabase tablesWithoutDigest(const std::vector<DictionaryRow>& rows, const std::vector<WordRow>& words,
                                const std::string& password, double creationDate);
Bytes writeWithoutDigest(const std::vector<DictionaryRow>& rows, const std::vector<WordRow>& words,
                         const std::string& password, double creationDate);

// A many-page table: every character of a block with one to three readings, some rows
// with an empty syllable. Only characters of the BMP, which every reader decodes.
std::vector<DictionaryRow> manyRows(std::size_t count);

// A word for each two neighbouring rows with syllables, its frequency 100000 + its row.
std::vector<WordRow> neighbourWords(const std::vector<DictionaryRow>& rows);

} // namespace voxlinga::test
