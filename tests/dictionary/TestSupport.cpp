#include "TestSupport.h"

#include "DictionaryFile.h"
#include "TextCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>

namespace voxlinga::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "voxlinga-dictionary-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string fixture(const std::string& name)
{
    return std::string(VOXLINGA_ACCESS_FIXTURES) + "/" + name;
}

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, Bytes(text.begin(), text.end()));
}

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult run(const std::string& commandLine)
{
    TempDir dir;
    const auto out = dir.path("out");
    const auto err = dir.path("err");
    const int raw =
        std::system((commandLine + " >" + shellQuote(out) + " 2>" + shellQuote(err) + " </dev/null").c_str());
    CommandResult result;
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto o = readBytes(out);
    const auto e = readBytes(err);
    result.out.assign(o.begin(), o.end());
    result.err.assign(e.begin(), e.end());
    return result;
}

JetDatabase tablesWithoutDigest(const std::vector<DictionaryRow>& rows, const std::vector<WordRow>& words,
                                const std::string& password, double creationDate)
{
    JetDatabase database;
    JetTable characters{kDictionaryTable, {{kCharacterColumn}, {kSyllableColumn}}, {}};
    for (const auto& row : rows)
        characters.rows.push_back({row.hz, row.py});
    database.tables.push_back(std::move(characters));
    if (!words.empty()) {
        JetTable wordTable{kWordTable, {{kWordColumn}, {kWordSyllablesColumn}, {kWordFrequencyColumn}}, {}};
        for (const auto& word : words)
            wordTable.rows.push_back({word.cy, word.py, word.fq});
        database.tables.push_back(std::move(wordTable));
    }
    database.password = password;
    database.creationDate = creationDate;
    return database;
}

Bytes writeWithoutDigest(const std::vector<DictionaryRow>& rows, const std::vector<WordRow>& words,
                         const std::string& password, double creationDate)
{
    return writeJetDatabase(tablesWithoutDigest(rows, words, password, creationDate));
}

std::vector<DictionaryRow> manyRows(std::size_t count)
{
    static const char* const syllables[] = {"baa1", "hou2", "maan6", "gwong1", "Zoeng1", "sing4", "ngo5"};
    std::vector<DictionaryRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string hz;
        // Characters repeat every 9,000 rows, so most of them have several readings spread far apart.
        appendUtf8(hz, static_cast<char32_t>(0x4E01 + i % 9000));
        const std::string py = i % 97 == 5 ? "" : syllables[(i * 31) % 7];
        rows.push_back({hz, py});
    }
    return rows;
}

std::vector<WordRow> neighbourWords(const std::vector<DictionaryRow>& rows)
{
    std::vector<WordRow> words;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if (!rows[i].py.empty() && !rows[i + 1].py.empty())
            words.push_back({rows[i].hz + rows[i + 1].hz, rows[i].py + " " + rows[i + 1].py,
                             std::to_string(100000 + words.size())});
    return words;
}

} // namespace voxlinga::test
