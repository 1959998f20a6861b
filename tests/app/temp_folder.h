// The app tests' temporary folder and deck bytes.
#pragma once

#include <initializer_list>
#include <string>

#include "support/temp_folder.h"

namespace test {

// The deck lines as file bytes: each line followed by CR LF.
std::string DeckBytes(std::initializer_list<std::string> lines);

}  // namespace test
