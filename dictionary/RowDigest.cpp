#include "RowDigest.h"

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

namespace voxlinga {

struct RowDigest::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

RowDigest::RowDigest() : m_context(std::make_unique<Context>())
{
    if (!m_context->md || EVP_DigestInit_ex(m_context->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL's libcrypto failed)");
}

RowDigest::~RowDigest() = default;

void RowDigest::addBytes(std::string_view bytes)
{
    if (EVP_DigestUpdate(m_context->md, bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL's libcrypto failed)");
}

void RowDigest::addRow(const std::vector<std::string>& values)
{
    // Each row: its number of values, then each value's length and bytes; the lengths keep
    // ("ab", "c") and ("a", "bc") apart, and a row from the next.
    const auto addCount = [this](std::size_t n) {
        const auto count = static_cast<std::uint32_t>(n);
        const char bytes[4] = {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF),
                               static_cast<char>((count >> 16) & 0xFF), static_cast<char>(count >> 24)};
        addBytes({bytes, sizeof bytes});
    };
    addCount(values.size());
    for (const std::string& value : values) {
        addCount(value.size());
        addBytes(value);
    }
}

std::string RowDigest::hex() const
{
    // A copy, so that the digest can be asked for and rows added after.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool done =
        copy && EVP_MD_CTX_copy_ex(copy, m_context->md) == 1 && EVP_DigestFinal_ex(copy, digest, &size) == 1;
    EVP_MD_CTX_free(copy);
    if (!done)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL's libcrypto failed)");
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0xF];
    }
    return text;
}

} // namespace voxlinga
