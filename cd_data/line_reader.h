#ifndef CD_DATA_LINE_READER_H
#define CD_DATA_LINE_READER_H

#include <cstddef>
#include <memory>
#include <string_view>

enum class LineRead { line, end_of_file, too_long, read_error };

// The lines of an open file, one at a time, front to back. The file is read in blocks into one
// buffer, which grows only for a line longer than a block; a spectrum file of a few kilobytes
// takes one read. The reader does not own the descriptor.
class LineReader {
public:
    // Lines of more than `max_length` characters, the line feed excluded, are refused.
    LineReader(int fd, std::size_t max_length);

    // The next line into `line`, its line feed dropped; a last line without a line feed is a
    // line too. The view stays valid until the next call. In memory the line is followed by its
    // line feed or by a NUL, so that a conversion that looks one character past a token stays
    // inside the buffer.
    LineRead next(std::string_view &line);

private:
    // Moves the unread text to the front, grows the buffer when that text fills it, and reads
    // the next block behind it; false on a read error.
    bool read_more();

    int fd_;
    std::size_t max_length_;
    std::unique_ptr<char[]> buffer_;  // not cleared: only what was read is ever looked at
    std::size_t capacity_;            // the buffer's size, one byte kept for the NUL
    std::size_t begin_ = 0;           // the first unread character
    std::size_t end_ = 0;             // one past the last character read
    bool at_end_of_file_ = false;
};

#endif
