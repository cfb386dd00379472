#pragma once

#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

namespace kv {

// Line readers that skip blank lines. A line ends at LF; trimming removes the CR.
// A limit n of 0 reads nothing and returns an empty text at once.

// Up to n characters up to the next LF (consumed, not kept) or the end,
// trimmed; the rest of a longer line stays in the stream.
std::string ReadLineLimited(std::FILE* file, std::size_t n);
// The first line that is not blank, trimmed; at the end of the file the last,
// unfinished line as it stands (empty when there is none).
std::string ReadNonEmptyLine(std::FILE* file, std::size_t n);
// The same from text held in memory; what was read leaves the front of text.
std::string ReadNonEmptyLine(std::string_view& text, std::size_t n);
// The first line that is not blank, read in pieces of at most 298 characters
// and trimmed; empty at the end of the file.
std::string ReadNonEmptyTextFileLine(std::FILE* file);
// False when the stream ends before a line that is not blank.
bool ReadNonEmptyStreamLine(std::istream& stream, std::string& line);

} // namespace kv
