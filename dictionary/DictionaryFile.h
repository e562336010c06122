#pragma once

#include "JetReader.h"
#include "JetWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace voxlinga {

struct DictionaryRow;
struct WordRow;

// The dictionary file: a Jet 4 database with table yy (Text columns hz and py), table cy
// of words (Text columns cy, py and fq) and a database password. dictionary/FORMAT.md
// describes the contract.

// The names of the contract, shared by the writer and the reader.
inline constexpr char kDictionaryTable[] = "yy";
inline constexpr char kCharacterColumn[] = "hz";
inline constexpr char kSyllableColumn[] = "py";
inline constexpr char kWordTable[] = "cy";
inline constexpr char kWordColumn[] = "cy";
inline constexpr char kWordSyllablesColumn[] = "py";
inline constexpr char kWordFrequencyColumn[] = "fq";
// The digests of the tables' rows, one row per table: its name and the SHA-256 of its rows.
inline constexpr char kDigestTable[] = "digest";
inline constexpr char kDigestTableColumn[] = "tb";
inline constexpr char kDigestColumn[] = "sha256";

// The file's bytes, rows in the given order; without words the file has no table cy.
// Table digest holds the digest of each table written (RowDigest.h).
// Throws std::invalid_argument for a row or password the file cannot hold, naming the row.
Bytes writeDictionary(const std::vector<DictionaryRow>& rows, const std::vector<WordRow>& words,
                      const std::string& password, std::optional<double> creationDate = std::nullopt);

// The same without words.
Bytes writeDictionary(const std::vector<DictionaryRow>& rows, const std::string& password,
                      std::optional<double> creationDate = std::nullopt);

// Writes the file atomically. Throws std::invalid_argument as above, or
// std::runtime_error naming the file when it cannot be written.
void writeDictionaryFile(const std::string& path, const std::vector<DictionaryRow>& rows,
                         const std::vector<WordRow>& words, const std::string& password);
void writeDictionaryFile(const std::string& path, const std::vector<DictionaryRow>& rows, const std::string& password);

// The named Text columns of one table of the file in store order (jet::readTextColumns),
// held to the table's digest when the file has table digest: rows that are not those the
// digest was made of, a digest missing or a table missing that has one throw DictionaryError
// ("the file is damaged (...)"). A file without table digest (made by Access, say) is read
// as it is. Every read of the file's tables goes through here.
void readDictionaryTable(const std::string& path, const std::string& password, const std::string& table,
                         const std::vector<std::string>& columns, const jet::RowSink& onRow);

// Every row of table yy in store order, rows without py included. This is the read
// Dictionary::load uses; throws DictionaryError like it.
std::vector<DictionaryRow> readDictionaryRows(const std::string& path, const std::string& password);

// Every row of table cy in store order. Throws MissingTableError when the file has no
// such table, DictionaryError for any other failure.
std::vector<WordRow> readWordRows(const std::string& path, const std::string& password);

} // namespace voxlinga
