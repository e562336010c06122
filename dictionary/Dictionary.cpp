#include "Dictionary.h"

#include "DictionaryFile.h"
#include "JetReader.h"
#include "TextCodec.h"

namespace voxlinga {

Dictionary Dictionary::load(const std::string& path, const std::string& password)
{
    // The same read as readDictionaryRows(), indexed as the rows arrive.
    Dictionary dictionary;
    dictionary.m_readings.reserve(1 << 15);
    jet::readTextColumns(path, password, kDictionaryTable, {kCharacterColumn, kSyllableColumn},
                         [&dictionary](std::vector<std::string>& row) { dictionary.addRow(row[0], row[1]); });
    return dictionary;
}

Dictionary Dictionary::fromRows(const std::vector<DictionaryRow>& rows)
{
    Dictionary dictionary;
    dictionary.m_readings.reserve(rows.size());
    for (const auto& row : rows)
        dictionary.addRow(row.hz, row.py);
    return dictionary;
}

void Dictionary::addRow(const std::string& hz, const std::string& py)
{
    ++m_rowCount;
    // A lookup asks for one character, so a row whose hz is not exactly one can never answer.
    const auto character = singleCodePoint(hz);
    if (py.empty() || !character) {
        ++m_skippedRows;
        return;
    }
    m_readings[*character].push_back(py);
}

const std::vector<std::string>& Dictionary::readings(char32_t character) const
{
    static const std::vector<std::string> none;
    const auto it = m_readings.find(character);
    return it == m_readings.end() ? none : it->second;
}

} // namespace voxlinga
