#include "RowDigest.h"

#include "SharedLibrary.h"

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

namespace voxlinga {
namespace {
constexpr std::size_t kPendingBytes = 1 << 16;
constexpr const char* kFailed = "cannot compute a SHA-256 digest (OpenSSL's libcrypto failed)";

// libcrypto is opened when a digest is first wanted (reading tongue.mdb), not at every start:
// resolving its thousands of symbols costs a start through the compiled dictionary more than
// the rest of its loading.
struct Crypto {
    decltype(&EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&EVP_MD_CTX_copy_ex) contextCopy = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) finish = nullptr;

    static const Crypto& get()
    {
        static const Crypto crypto = [] {
            Crypto loaded;
            try {
                const SharedLibrary library({"libcrypto.so.3"});
                library.resolve(loaded.contextNew, "EVP_MD_CTX_new");
                library.resolve(loaded.contextFree, "EVP_MD_CTX_free");
                library.resolve(loaded.contextCopy, "EVP_MD_CTX_copy_ex");
                library.resolve(loaded.sha256, "EVP_sha256");
                library.resolve(loaded.init, "EVP_DigestInit_ex");
                library.resolve(loaded.update, "EVP_DigestUpdate");
                library.resolve(loaded.finish, "EVP_DigestFinal_ex");
            } catch (const SharedLibraryError& error) {
                throw std::runtime_error(std::string("cannot compute a SHA-256 digest: ") + error.what());
            }
            return loaded;
        }();
        return crypto;
    }
};

} // namespace

struct RowDigest::Context {
    const Crypto& crypto = Crypto::get();
    EVP_MD_CTX* md = crypto.contextNew();
    ~Context() { crypto.contextFree(md); }
};

RowDigest::RowDigest() : m_context(std::make_unique<Context>())
{
    m_pending.reserve(kPendingBytes + 1024);
    const Crypto& crypto = m_context->crypto;
    if (!m_context->md || crypto.init(m_context->md, crypto.sha256(), nullptr) != 1)
        throw std::runtime_error(kFailed);
}

RowDigest::~RowDigest() = default;

void RowDigest::flush()
{
    if (m_context->crypto.update(m_context->md, m_pending.data(), m_pending.size()) != 1)
        throw std::runtime_error(kFailed);
    m_pending.clear();
}

void RowDigest::addCount(std::size_t n)
{
    const auto count = static_cast<std::uint32_t>(n);
    for (int shift = 0; shift < 32; shift += 8)
        m_pending += static_cast<char>((count >> shift) & 0xFF);
}

void RowDigest::addRow(const std::vector<std::string>& values)
{
    // Each row: its number of values, then each value's length and bytes; the lengths keep
    // ("ab", "c") and ("a", "bc") apart, and a row from the next.
    addCount(values.size());
    for (const std::string& value : values) {
        addCount(value.size());
        m_pending += value;
    }
    if (m_pending.size() >= kPendingBytes)
        flush();
}

std::string RowDigest::hex()
{
    flush();
    // On a copy, so that rows may still be added after.
    const Crypto& crypto = m_context->crypto;
    EVP_MD_CTX* copy = crypto.contextNew();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool done = copy && crypto.contextCopy(copy, m_context->md) == 1 && crypto.finish(copy, digest, &size) == 1;
    crypto.contextFree(copy);
    if (!done)
        throw std::runtime_error(kFailed);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0xF];
    }
    return text;
}

} // namespace voxlinga
