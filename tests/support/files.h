// Test helper: whole files in and out, with POSIX calls only (so that the
// code under test is not used to check itself).
#pragma once

#include <string>
#include <vector>

namespace test {

// The lines as a deck file holds them, and as a save writes them: each
// followed by CR LF.
std::string DeckBytes(const std::vector<std::string>& lines);

// The file's bytes; throws std::runtime_error when it cannot be opened.
std::string ReadBytes(const std::string& path);
// Creates or empties the file and writes all of `bytes`; throws on failure.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace test
