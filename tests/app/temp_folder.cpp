/*
 * Builds a deck file's bytes, ending each line, the last included, with CR LF.
 */
#include "temp_folder.h"


namespace test {

std::string DeckBytes(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    return bytes;
}

}  // namespace test
