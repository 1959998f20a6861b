// The folder where the program keeps, on the person's own behalf, what must
// outlive a run: the old bytes of a deck while it is rewritten in place, and
// the changes not yet saved. It follows the XDG base directories:
// $XDG_STATE_HOME/karteva (an absolute $XDG_STATE_HOME only), otherwise
// ~/.local/state/karteva.
#pragma once

#include <string>

namespace deck {

// The folder's path, in the file system's bytes, without creating it.
// Empty when neither $XDG_STATE_HOME nor $HOME gives an absolute path.
std::string StateFolderPath();

// The folder's path, created first where it is missing: every missing
// folder on the way with mode 0700, so that what the program keeps there is
// the person's alone. Raises EFCreateError naming the folder when it cannot
// be made (no home, a file in the way, no right to write).
std::string StateFolder();

}  // namespace deck
