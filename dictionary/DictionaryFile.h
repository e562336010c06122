#pragma once

#include "JetWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace voxlinga {

struct DictionaryRow;

// The dictionary file: a Jet 4 database with table yy (Text columns hz and py) and a
// database password. dictionary/FORMAT.md describes the contract.

// The names of the contract, shared by the writer and the reader.
inline constexpr char kDictionaryTable[] = "yy";
inline constexpr char kCharacterColumn[] = "hz";
inline constexpr char kSyllableColumn[] = "py";

// The file's bytes, rows in the given order. Throws std::invalid_argument for a row
// or password the file cannot hold, naming the row.
Bytes writeDictionary(const std::vector<DictionaryRow>& rows, const std::string& password,
                      std::optional<double> creationDate = std::nullopt);

// Writes the file atomically. Throws std::invalid_argument as above, or
// std::runtime_error naming the file when it cannot be written.
void writeDictionaryFile(const std::string& path, const std::vector<DictionaryRow>& rows, const std::string& password);

// Every row of table yy in store order, rows without py included. This is the read
// Dictionary::load uses; throws DictionaryError like it.
std::vector<DictionaryRow> readDictionaryRows(const std::string& path, const std::string& password);

} // namespace voxlinga
