#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace voxlinga {

// Standard output closed by its reader (`| head`): the command ends quietly, with status 0.
class OutputClosed : public std::exception {
public:
    const char* what() const noexcept override { return "standard output was closed"; }
};

// Text for a descriptor gathered and written in large blocks, not a system call per line.
// A write that fails throws: OutputClosed when the reader has gone (SIGPIPE is ignored from
// the first block on, so the process lives to end quietly), std::runtime_error naming the
// reason otherwise. Whatever is left is written by flush(), which the user must call.
class BlockOutput {
public:
    explicit BlockOutput(int fd);
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;

    void write(std::string_view text);
    void flush();

private:
    void writeNow(std::string_view text);

    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
    int m_fd;
    std::string m_pending;
};

} // namespace voxlinga
