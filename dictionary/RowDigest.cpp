#include "RowDigest.h"

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

namespace voxlinga {
namespace {
constexpr std::size_t kPendingBytes = 1 << 16;
} // namespace

struct RowDigest::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

RowDigest::RowDigest() : m_context(std::make_unique<Context>())
{
    m_pending.reserve(kPendingBytes + 1024);
    if (!m_context->md || EVP_DigestInit_ex(m_context->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL's libcrypto failed)");
}

RowDigest::~RowDigest() = default;

void RowDigest::flush()
{
    if (EVP_DigestUpdate(m_context->md, m_pending.data(), m_pending.size()) != 1)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL's libcrypto failed)");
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
