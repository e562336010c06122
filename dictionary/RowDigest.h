#pragma once

#include <memory>
#include <string>
#include <vector>

namespace voxlinga {

// The SHA-256 digest of a table's rows in store order (dictionary/FORMAT.md gives the
// bytes): any row changed, lost, added, repeated or moved changes it.
class RowDigest {
public:
    RowDigest();
    ~RowDigest();
    RowDigest(const RowDigest&) = delete;
    RowDigest& operator=(const RowDigest&) = delete;

    void addRow(const std::vector<std::string>& values);
    // The digest of the rows added so far, as 64 lowercase hexadecimal digits.
    std::string hex();

private:
    void addCount(std::size_t count);
    void flush();

    struct Context;
    std::unique_ptr<Context> m_context;
    std::string m_pending; // bytes not yet handed to the digest: one call per many rows
};

} // namespace voxlinga
