#pragma once

#include "Dictionary.h"
#include "JetReader.h"
#include "Words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voxlinga {

// What a compiled dictionary was made from: the dictionary file's identity (device, inode,
// size, times) and a hash of its first page, which holds the database's password.
struct DictionarySource {
    jet::FileIdentity identity;
    std::uint64_t headerHash = 0;
    bool operator==(const DictionarySource& other) const;
    bool operator!=(const DictionarySource& other) const { return !(*this == other); }
};

// The characters and the words of a dictionary file, as a conversion uses them.
struct LoadedDictionary {
    Dictionary dictionary;
    Words words;
    // Why the words could not be loaded, when they could not (Words::load's message): each
    // character is then read alone.
    std::string wordsError;
};

// The dictionary file's characters and words in one file laid out to be used in place:
// mapped read-only, never parsed. dictionary/FORMAT.md describes its layout.
class CompiledDictionary {
public:
    // Checks the dictionary file as every read does (its type, header and password) and says
    // what it is. Throws DictionaryError.
    static DictionarySource sourceOf(const std::string& path, const std::string& password);

    // The dictionary mapped from the compiled file at `compiledPath`, when that is a sound
    // regular file of this user's made from `source`; nullopt for anything else (missing,
    // stale, cut short, damaged, foreign, a link or a device), never an exception.
    static std::optional<LoadedDictionary> open(const std::string& compiledPath, const DictionarySource& source);

    // The compiled file's bytes.
    static std::string compile(const Dictionary& dictionary, const Words& words, const DictionarySource& source);

    // Replaces the file at `compiledPath` with `bytes` atomically, making its folder (for this
    // user only). False when it cannot be written.
    static bool write(const std::string& compiledPath, std::string_view bytes);
};

// Reads the dictionary file at `path`: from its compiled form at `compiledPath` when that is
// current and sound, else from the file itself, then (re)making the compiled form when the
// file stayed the same during the read. An empty `compiledPath` reads the file only. The file
// is checked first either way; throws DictionaryError as Dictionary::load does. Failing to
// load the words, or to write the compiled form, is no error.
LoadedDictionary loadDictionary(const std::string& path, const std::string& password, const std::string& compiledPath);

} // namespace voxlinga
