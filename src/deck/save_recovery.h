// Putting back what a save that was cut off in the middle left (see
// detail/save_journal.h).
#pragma once

#include <string>
#include <vector>

#include "deck/code_page.h"

namespace deck {

// Goes through the journals that saves of dead processes left in the state
// folder. A file that still is the one saved (same device and inode) gets
// its bytes from before the save back, unless it already holds them; then
// the journal goes. A journal that is cut or damaged, or whose file was
// moved, replaced or cannot be written, is left where it is, and nothing is
// touched. Journals of saves still running in other processes are not
// looked at.
//
// Returns what the person should be told, one text (in code page `cp`,
// without the full stop) for each file put back and each journal left.
// Never raises.
std::vector<std::string> RecoverInterruptedSaves(CodePage cp) noexcept;

}  // namespace deck
