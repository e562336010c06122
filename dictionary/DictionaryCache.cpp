// The cache of a dictionary file's readings: a start-up that finds the same file as before
// reads a few hundred kilobytes instead of starting the reader helper on the whole table.
#include "Dictionary.h"

#include "Files.h"

#include <string_view>
#include <sys/stat.h>

namespace voxlinga {
namespace {

constexpr std::string_view kMagic = "VOXLINGA DICTIONARY CACHE 1\n";
// Far more than the readings of every character there is; a larger file is not ours.
constexpr std::size_t kMostCacheBytes = 64 << 20;

std::uint64_t checksum(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Seven bits a byte, low ones first; the high bit says that more follow.
void putNumber(std::string& out, std::uint64_t value)
{
    for (; value >= 0x80; value >>= 7)
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    out.push_back(static_cast<char>(value));
}

void putChecksum(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putText(std::string& out, std::string_view text)
{
    putNumber(out, text.size());
    out.append(text);
}

// Reads what putNumber and putText wrote; any read past the end marks the whole input bad.
class CacheReader {
public:
    explicit CacheReader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at == m_bytes.size())
                break;
            const auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (byte < 0x80)
                return value;
        }
        m_bad = true;
        return 0;
    }

    std::string_view text()
    {
        const std::uint64_t size = number();
        if (m_bad || size > m_bytes.size() - m_at) {
            m_bad = true;
            return {};
        }
        const std::string_view value = m_bytes.substr(m_at, size);
        m_at += size;
        return value;
    }

    bool bad() const { return m_bad; }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    bool m_bad = false;
};

// Makes the folder that is to hold `path`, and the folders above it.
void makeFolderOf(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

} // namespace

std::optional<Dictionary> Dictionary::fromCache(const std::string& cachePath, const std::string& path,
                                                const std::string& identity)
{
    if (cachePath.empty())
        return std::nullopt;
    std::optional<std::string> file;
    try {
        file = readWholeFile(cachePath, kMostCacheBytes);
    } catch (const FileError&) {
        return std::nullopt; // not a cache of ours, or one that cannot be read: the file is read anew
    }
    if (!file || file->size() < kMagic.size() + 8 || std::string_view(*file).substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    const std::string_view body = std::string_view(*file).substr(0, file->size() - 8);
    std::string expected;
    putChecksum(expected, checksum(body));
    if (std::string_view(*file).substr(body.size()) != expected)
        return std::nullopt;

    CacheReader in(body.substr(kMagic.size()));
    if (in.text() != path || in.text() != identity)
        return std::nullopt;
    Dictionary dictionary;
    dictionary.m_rowCount = in.number();
    dictionary.m_skippedRows = in.number();
    const std::uint64_t characters = in.number();
    std::vector<PendingRow> pending;
    for (std::uint64_t c = 0; c < characters && !in.bad(); ++c) {
        const auto character = static_cast<char32_t>(in.number());
        const std::uint64_t readings = in.number();
        for (std::uint64_t r = 0; r < readings && !in.bad(); ++r)
            pending.push_back({character, std::string(in.text())});
    }
    if (in.bad() || !in.atEnd() || pending.size() + dictionary.m_skippedRows != dictionary.m_rowCount)
        return std::nullopt;
    dictionary.buildIndex(pending);
    return dictionary;
}

std::string Dictionary::cacheBytes(const std::string& path, const std::string& identity) const
{
    std::string out(kMagic);
    putText(out, path);
    putText(out, identity);
    putNumber(out, m_rowCount);
    putNumber(out, m_skippedRows);
    putNumber(out, m_characters.size());
    for (std::size_t c = 0; c < m_characters.size(); ++c) {
        putNumber(out, m_characters[c]);
        putNumber(out, m_firstReading[c + 1] - m_firstReading[c]);
        for (std::uint32_t r = m_firstReading[c]; r < m_firstReading[c + 1]; ++r)
            putText(out, m_readings[r]);
    }
    putChecksum(out, checksum(out));
    return out;
}

void Dictionary::CacheWrite::operator()() const
{
    if (path.empty())
        return;
    // Replaced whole, so that a reader never sees half a cache; the cache is the user's own.
    makeFolderOf(path);
    try {
        replaceFile(path, bytes, 0600);
    } catch (const FileError&) {
        // Without a cache the next start reads the dictionary file itself, only more slowly.
    }
}

} // namespace voxlinga
