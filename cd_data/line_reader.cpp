/*
 * Cuts a byte stream into lines by searching the unread span of one buffer, begin_ to end_, for a
 * line feed. next() returns a line as soon as the span holds one; otherwise it calls read_more()
 * and searches again. Because read_more() moves or replaces the buffer's contents, it invalidates
 * earlier views.
 */
#include "cd_data/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

}  // namespace

LineReader::LineReader(int fd, std::size_t max_length)
    : fd_(fd), max_length_(max_length), buffer_(new char[kBlockSize]), capacity_(kBlockSize)
{
}

LineRead LineReader::next(std::string_view &line)
{
    for (;;) {
        char *const unread = buffer_.get() + begin_;
        const std::size_t n_unread = end_ - begin_;
        if (const void *feed = std::memchr(unread, '\n', n_unread)) {
            const std::size_t length =
                static_cast<std::size_t>(static_cast<const char *>(feed) - unread);
            if (length > max_length_)
                return LineRead::too_long;
            line = std::string_view(unread, length);
            begin_ += length + 1;
            return LineRead::line;
        }
        // Keeps the unread text within max_length_ before read_more(), so growing there always
        // gains room.
        if (n_unread > max_length_)
            return LineRead::too_long;
        if (at_end_of_file_) {
            if (n_unread == 0)
                return LineRead::end_of_file;
            // Fits because read_more() leaves the buffer's last byte free.
            unread[n_unread] = '\0';
            line = std::string_view(unread, n_unread);
            begin_ = end_;
            return LineRead::line;
        }
        if (!read_more())
            return LineRead::read_error;
    }
}

bool LineReader::read_more()
{
    const std::size_t n_unread = end_ - begin_;
    if (begin_ > 0)
        std::memmove(buffer_.get(), buffer_.get() + begin_, n_unread);
    begin_ = 0;
    end_ = n_unread;
    // A line may take up to max_length_ characters and its line feed, and the NUL follows.
    if (end_ + 1 == capacity_) {
        // With a limit of 999,999 the sizes run 65,536, 131,072, 262,144, 524,288, 1,000,001.
        const std::size_t grown = std::min(2 * capacity_, max_length_ + 2);
        std::unique_ptr<char[]> larger(new char[grown]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ = grown;
    }
    for (;;) {
        // At least one byte is requested here, so a result of 0 means end of file.
        const ssize_t got = ::read(fd_, buffer_.get() + end_, capacity_ - 1 - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            // Counts as success so that next() loops again and hands out an unterminated last
            // line.
            at_end_of_file_ = true;
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}
