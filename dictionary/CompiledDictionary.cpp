#include "CompiledDictionary.h"

#include "DictionaryFile.h"
#include "Files.h"
#include "SystemCalls.h"
#include "WordsTrie.h"

#include <xxhash.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voxlinga {
namespace {

constexpr char kMagic[8] = {'V', 'O', 'X', 'L', 'D', 'I', 'C', 'T'};
// Changes with any change of the layout below or of the index it holds.
constexpr std::uint32_t kVersion = 2;
// Far more than the shipped dictionary's; a larger file is not ours.
constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 30;
constexpr std::size_t kHeaderPage = 4096;

enum Section : std::uint32_t {
    kSyllablePool,
    kReadingStart,
    kFirstReading,
    kCharacters,
    kDirectCharacters,
    kAstralCharacters,
    kEdges,
    kFirstCharacterNode,
    kPairFilter,
    kNodeWords,
    kFirstSyllable,
    kReadingPositions,
    kUsedReadings,
    kStoredSyllableAt,
    kWordSyllablePool,
    kSyllableStart,
    kSectionCount
};

struct SectionPlace {
    std::uint64_t offset;
    std::uint64_t size; // in bytes
};

// The file begins with this, then the section table, then the sections, each at a multiple
// of 8 bytes. Numbers are the machine's own: a file is made and read on one machine.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t sectionCount;
    std::uint64_t length;   // of the whole file
    std::uint64_t checksum; // XXH3 of every byte after this field
    std::uint64_t sourceDevice;
    std::uint64_t sourceInode;
    std::uint64_t sourceSize;
    std::int64_t sourceModified;
    std::int64_t sourceChanged;
    std::uint64_t sourceHeaderHash;
    std::uint64_t dictionaryRows;
    std::uint64_t dictionarySkippedRows;
    std::uint64_t hasWords;
    std::uint64_t wordCount;
    std::uint64_t wordRows;
    std::uint64_t wordSkippedRows;
    double singleLogProbability;
    std::int64_t slotShift;
    std::uint64_t edgeMask;
};
constexpr std::size_t kChecksummedFrom = offsetof(Header, checksum) + sizeof(std::uint64_t);
constexpr std::size_t kSectionsFrom = sizeof(Header) + kSectionCount * sizeof(SectionPlace);

std::uint64_t checksumOf(const char* file, std::size_t length)
{
    return XXH3_64bits(file + kChecksummedFrom, length - kChecksummedFrom);
}

// A read-only mapping, unmapped with the last view of it.
class Mapping {
public:
    Mapping(const void* address, std::size_t size) : m_address(address), m_size(size) {}
    ~Mapping() { ::munmap(const_cast<void*>(m_address), m_size); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    const char* bytes() const { return static_cast<const char*>(m_address); }
    std::size_t size() const { return m_size; }

private:
    const void* m_address;
    std::size_t m_size;
};

class SectionWriter {
public:
    SectionWriter() : m_out(kSectionsFrom, '\0') {}

    template <typename T> void add(Section section, const T* data, std::size_t count)
    {
        m_out.resize((m_out.size() + 7) / 8 * 8, '\0');
        m_places[section] = {m_out.size(), count * sizeof(T)};
        m_out.append(reinterpret_cast<const char*>(data), count * sizeof(T));
    }
    template <typename T> void add(Section section, const FlatArray<T>& array)
    {
        add(section, array.data(), array.size());
    }

    std::string finish(Header header)
    {
        header.length = m_out.size();
        std::memcpy(m_out.data() + sizeof(Header), m_places, sizeof(m_places));
        std::memcpy(m_out.data(), &header, sizeof(Header));
        header.checksum = checksumOf(m_out.data(), m_out.size());
        std::memcpy(m_out.data(), &header, sizeof(Header));
        return std::move(m_out);
    }

private:
    std::string m_out;
    SectionPlace m_places[kSectionCount] = {};
};

// Views of the sections of a mapped file whose header and checksum passed; any section out
// of place marks the whole file bad.
class SectionReader {
public:
    explicit SectionReader(const Mapping& mapping) : m_mapping(mapping)
    {
        std::memcpy(m_places, mapping.bytes() + sizeof(Header), sizeof(m_places));
    }

    template <typename T> FlatArray<T> view(Section section)
    {
        const SectionPlace place = m_places[section];
        if (place.offset < kSectionsFrom || place.offset > m_mapping.size() ||
            place.size > m_mapping.size() - place.offset || place.offset % alignof(T) != 0 ||
            place.size % sizeof(T) != 0) {
            m_bad = true;
            return {};
        }
        return FlatArray<T>::view(reinterpret_cast<const T*>(m_mapping.bytes() + place.offset), place.size / sizeof(T));
    }
    bool bad() const { return m_bad; }

private:
    const Mapping& m_mapping;
    SectionPlace m_places[kSectionCount];
    bool m_bad = false;
};

// True when `starts` rises from 0 and ends within `limit`: runs into an array of that size.
bool isRunTable(const FlatArray<std::uint32_t>& starts, std::size_t limit)
{
    const std::uint32_t* const at = starts.data();
    const std::size_t size = starts.size();
    if (size == 0 || at[0] != 0 || at[size - 1] > limit)
        return false;
    std::uint32_t falls = 0;
    for (std::size_t i = 1; i < size; ++i)
        falls |= at[i] < at[i - 1];
    return falls == 0;
}

// True when every entry is below `limit` and greater than the one before.
bool isStrictlyRising(const FlatArray<std::uint32_t>& values, std::size_t limit)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] >= limit || (i > 0 && values[i] <= values[i - 1]))
            return false;
    return true;
}

// Not inlined: inside open() GCC leaves the loop scalar.
template <typename T, typename Valid> [[gnu::noinline]] bool all(const FlatArray<T>& array, Valid valid)
{
    const T* const at = array.data();
    const std::size_t size = array.size();
    std::uint32_t invalid = 0;
    for (std::size_t i = 0; i < size; ++i)
        invalid |= !valid(at[i]);
    return invalid == 0;
}

// A limit for 32-bit entries: a check of them in 32 bits is done in vector instructions.
std::uint32_t limitOf32Bits(std::uint64_t limit)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t hashOfFirstPage(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    char page[kHeaderPage];
    const ssize_t got = file.get() < 0 ? -1 : readFull(file.get(), page, sizeof(page));
    if (got < 0)
        throw DictionaryError("Cannot read " + path + ": " + std::strerror(errno));
    return XXH3_64bits(page, static_cast<std::size_t>(got));
}

} // namespace

bool DictionarySource::operator==(const DictionarySource& other) const
{
    return identity.device == other.identity.device && identity.inode == other.identity.inode &&
           identity.size == other.identity.size && identity.modifiedNanoseconds == other.identity.modifiedNanoseconds &&
           identity.changedNanoseconds == other.identity.changedNanoseconds && headerHash == other.headerHash;
}

DictionarySource CompiledDictionary::sourceOf(const std::string& path, const std::string& password)
{
    DictionarySource source;
    source.identity = jet::checkFile(path, password);
    source.headerHash = hashOfFirstPage(path);
    return source;
}

std::string CompiledDictionary::compile(const Dictionary& dictionary, const Words& words,
                                        const DictionarySource& source)
{
    Header header;
    std::memset(&header, 0, sizeof(header));
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.version = kVersion;
    header.sectionCount = kSectionCount;
    header.sourceDevice = source.identity.device;
    header.sourceInode = source.identity.inode;
    header.sourceSize = source.identity.size;
    header.sourceModified = source.identity.modifiedNanoseconds;
    header.sourceChanged = source.identity.changedNanoseconds;
    header.sourceHeaderHash = source.headerHash;
    header.dictionaryRows = dictionary.m_rowCount;
    header.dictionarySkippedRows = dictionary.m_skippedRows;

    SectionWriter out;
    out.add(kSyllablePool, dictionary.m_syllablePool);
    out.add(kReadingStart, dictionary.m_readingStart);
    out.add(kFirstReading, dictionary.m_firstReading);
    out.add(kCharacters, dictionary.m_characters);
    out.add(kDirectCharacters, dictionary.m_directCharacters);
    out.add(kAstralCharacters, dictionary.m_astralCharacters);
    if (const Words::Index* index = words.m_index.get()) {
        header.hasWords = 1;
        header.wordCount = index->wordCount;
        header.wordRows = index->rowCount;
        header.wordSkippedRows = index->skippedRows;
        header.singleLogProbability = index->singleLogProbability;
        header.slotShift = index->trie.m_slotShift;
        header.edgeMask = index->trie.m_edgeMask;
        out.add(kEdges, index->trie.m_edges);
        out.add(kFirstCharacterNode, index->trie.m_firstCharacterNode);
        out.add(kPairFilter, index->trie.m_pairFilter);
        out.add(kNodeWords, index->trie.m_nodeWords);
        out.add(kFirstSyllable, index->firstSyllable);
        out.add(kReadingPositions, index->readingPositions);
        out.add(kUsedReadings, index->usedReadings);
        out.add(kStoredSyllableAt, index->storedSyllableAt);
        out.add(kWordSyllablePool, index->syllablePool);
        out.add(kSyllableStart, index->syllableStart);
    }
    return out.finish(header);
}

std::optional<LoadedDictionary> CompiledDictionary::open(const std::string& compiledPath,
                                                         const DictionarySource& source)
{
    if (compiledPath.empty())
        return std::nullopt;
    // Not through a link, never waiting on a FIFO; only a regular file of this user's, so
    // that no other account can choose the readings.
    FileDescriptor file(::open(compiledPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_size < static_cast<off_t>(kSectionsFrom) ||
        static_cast<std::uint64_t>(status.st_size) > kMostBytes)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(status.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    auto mapping = std::make_shared<const Mapping>(address, size);
    const char* bytes = mapping->bytes();

    Header header;
    std::memcpy(&header, bytes, sizeof(header));
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.version != kVersion ||
        header.sectionCount != kSectionCount || header.length != size || header.checksum != checksumOf(bytes, size))
        return std::nullopt;
    const DictionarySource made{
        {header.sourceDevice, header.sourceInode, header.sourceSize, header.sourceModified, header.sourceChanged},
        header.sourceHeaderHash};
    if (made != source)
        return std::nullopt;

    LoadedDictionary loaded;
    SectionReader in(*mapping);
    Dictionary& dictionary = loaded.dictionary;
    dictionary.m_rowCount = header.dictionaryRows;
    dictionary.m_skippedRows = header.dictionarySkippedRows;
    dictionary.m_syllablePool = in.view<char>(kSyllablePool);
    dictionary.m_readingStart = in.view<std::uint32_t>(kReadingStart);
    dictionary.m_firstReading = in.view<std::uint32_t>(kFirstReading);
    dictionary.m_characters = in.view<char32_t>(kCharacters);
    dictionary.m_directCharacters = in.view<std::uint32_t>(kDirectCharacters);
    dictionary.m_astralCharacters = in.view<Dictionary::AstralCharacter>(kAstralCharacters);
    dictionary.m_storage = mapping;
    // The checksum finds damage; these find a file made to pass it, which could otherwise
    // make a look-up read outside the mapping.
    const std::size_t characters = dictionary.m_characters.size();
    // Bitwise, without branches, and in 32 bits (see all()).
    const std::uint32_t characterLimit = limitOf32Bits(characters);
    const auto isCharacter = [characterLimit](std::uint32_t c) {
        return (c < characterLimit) | (c == Dictionary::kNoCharacter);
    };
    if (in.bad() || characters == 0 || dictionary.m_firstReading.size() != characters + 1 ||
        !isRunTable(dictionary.m_readingStart, dictionary.m_syllablePool.size()) ||
        !isRunTable(dictionary.m_firstReading, dictionary.m_readingStart.size() - 1) ||
        dictionary.m_directCharacters.size() != 0x40000 || !all(dictionary.m_directCharacters, isCharacter) ||
        !all(dictionary.m_astralCharacters, [characterLimit](const Dictionary::AstralCharacter& a) {
            return (a.character >= 0x40000) & (a.index < characterLimit);
        }))
        return std::nullopt;

    if (header.hasWords != 0) {
        auto index = std::make_unique<Words::Index>();
        WordsTrie& trie = index->trie;
        index->wordCount = header.wordCount;
        index->rowCount = header.wordRows;
        index->skippedRows = header.wordSkippedRows;
        index->singleLogProbability = header.singleLogProbability;
        trie.m_slotShift = static_cast<int>(header.slotShift);
        trie.m_edgeMask = header.edgeMask;
        trie.m_edges = in.view<std::uint64_t>(kEdges);
        trie.m_firstCharacterNode = in.view<std::uint32_t>(kFirstCharacterNode);
        trie.m_pairFilter = in.view<std::uint64_t>(kPairFilter);
        trie.m_nodeWords = in.view<WordsTrie::NodeWord>(kNodeWords);
        index->firstSyllable = in.view<std::uint32_t>(kFirstSyllable);
        index->readingPositions = in.view<std::uint8_t>(kReadingPositions);
        index->usedReadings = in.view<std::uint64_t>(kUsedReadings);
        index->storedSyllableAt = in.view<std::uint32_t>(kStoredSyllableAt);
        index->syllablePool = in.view<char>(kWordSyllablePool);
        index->syllableStart = in.view<std::uint32_t>(kSyllableStart);
        index->storage = mapping;

        const std::size_t nodes = trie.m_nodeWords.size();
        const std::size_t edges = trie.m_edges.size();
        const std::uint32_t nodeLimit = limitOf32Bits(nodes);
        const auto isNode = [nodeLimit](std::uint64_t entry) {
            return static_cast<std::uint32_t>(entry & WordsTrie::kChildMask) < nodeLimit;
        };
        const std::uint64_t wordCount = header.wordCount;
        const std::uint32_t wordLimit = limitOf32Bits(wordCount);
        // A probe ends at a free slot: a table without one would never end a look-up.
        const bool hasFreeSlot = !all(
            trie.m_edges, [](std::uint64_t entry) { return static_cast<std::uint32_t>(entry | (entry >> 32)) != 0; });
        if (in.bad() || nodes == 0 || nodes > (std::size_t{1} << WordsTrie::kChildBits) || edges < 1024 ||
            (edges & (edges - 1)) != 0 || trie.m_edgeMask != edges - 1 ||
            trie.m_slotShift != 64 - __builtin_ctzll(edges) || !hasFreeSlot || !all(trie.m_edges, isNode) ||
            trie.m_firstCharacterNode.size() != 0x10000 ||
            !all(trie.m_firstCharacterNode,
                 [&isNode](std::uint32_t node) { return (node == WordsTrie::kNoNode) | isNode(node); }) ||
            trie.m_pairFilter.size() != (std::size_t{1} << WordsTrie::kPairFilterBits) / 64 ||
            !all(trie.m_nodeWords,
                 [wordLimit](const WordsTrie::NodeWord& end) {
                     return (end.word == WordsTrie::kNoWord) | (end.word < wordLimit);
                 }) ||
            index->firstSyllable.size() != wordCount + 1 ||
            !isRunTable(index->firstSyllable, index->readingPositions.size()) ||
            !isStrictlyRising(index->storedSyllableAt, index->readingPositions.size()) ||
            index->syllableStart.size() != index->storedSyllableAt.size() + 1 ||
            !isRunTable(index->syllableStart, index->syllablePool.size()))
            return std::nullopt;
        loaded.words.m_index = std::move(index);
    }
    // The checks read every page: they are given back, and come again from the page cache as
    // look-ups need them, so that a start holds only what it uses.
    ::madvise(address, size, MADV_DONTNEED);
    return loaded;
}

bool CompiledDictionary::write(const std::string& compiledPath, std::string_view bytes)
{
    for (std::size_t slash = compiledPath.find('/', 1); slash != std::string::npos;
         slash = compiledPath.find('/', slash + 1))
        ::mkdir(compiledPath.substr(0, slash).c_str(), 0700);
    // Whatever is there that open() would pass over goes first, so that the new file is this
    // user's own whatever replaceFile keeps of an old one.
    struct stat status {};
    if (::lstat(compiledPath.c_str(), &status) == 0 && (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()))
        ::unlink(compiledPath.c_str());
    try {
        replaceFile(compiledPath, bytes, 0600);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

LoadedDictionary loadDictionary(const std::string& path, const std::string& password, const std::string& compiledPath)
{
    const DictionarySource source = CompiledDictionary::sourceOf(path, password);
    if (std::optional<LoadedDictionary> compiled = CompiledDictionary::open(compiledPath, source))
        return std::move(*compiled);
    LoadedDictionary loaded;
    loaded.dictionary = Dictionary::load(path, password);
    try {
        loaded.words = Words::load(path, password, loaded.dictionary);
    } catch (const DictionaryError& e) {
        // Not remembered: a damaged words table is told about at every start.
        loaded.wordsError = e.what();
        return loaded;
    }
    // Only a file that stayed the same during the read is worth remembering.
    if (!compiledPath.empty() && CompiledDictionary::sourceOf(path, password) == source)
        CompiledDictionary::write(compiledPath, CompiledDictionary::compile(loaded.dictionary, loaded.words, source));
    return loaded;
}

} // namespace voxlinga
