#include "DictionaryFile.h"

#include "Dictionary.h"
#include "JetReader.h"

namespace voxlinga {
Bytes writeDictionary(const std::vector<DictionaryRow>& rows, const std::string& password,
                      std::optional<double> creationDate)
{
    JetTable table;
    table.name = kDictionaryTable;
    table.columns = {{kCharacterColumn, JetColumnType::Text}, {kSyllableColumn, JetColumnType::Text}};
    table.rows.reserve(rows.size());
    for (const auto& row : rows)
        table.rows.push_back({row.hz, row.py});
    JetDatabase database;
    database.tables.push_back(std::move(table));
    database.password = password;
    database.creationDate = creationDate;
    return writeJetDatabase(database);
}

void writeDictionaryFile(const std::string& path, const std::vector<DictionaryRow>& rows, const std::string& password)
{
    writeFileAtomically(path, writeDictionary(rows, password));
}

std::vector<DictionaryRow> readDictionaryRows(const std::string& path, const std::string& password)
{
    std::vector<DictionaryRow> rows;
    jet::readTextColumns(path, password, kDictionaryTable, {kCharacterColumn, kSyllableColumn},
                         [&rows](std::vector<std::string>& row) {
                             rows.push_back({row[0], row[1]});
                         });
    return rows;
}

} // namespace voxlinga
