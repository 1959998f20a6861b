// The commands of the unsaved-work tests, given to the real window by keys
// and clicks as a person gives them, the same from a seed in the test and
// in the child process it kills; and that child's own start.
#pragma once

#include <string>
#include <vector>

#include "study/design.h"

namespace karteva {
class Program;
}  // namespace karteva

namespace test {

using study::design::Handler;

// How many commands a seed gives.
inline constexpr int kCommands = 30;

// The deck of the tests (code page 932): five unlearned cards, one memorised.
std::string DeckFileBytes();

// The commands of `seed`: first a swap (so that something is kept from the
// first command on), then a random mix of Next, Back, to the first card,
// Memorised, swap, Add and Change.
std::vector<Handler> CommandsOf(unsigned seed);

// Gives the command of `h` as a person does: the key of the first menu item
// of the design it runs by, or else a click on its button when that is
// enabled (confirmations are answered by the message boxes' hook); Add
// first empties the boxes (K3) and types a card, Change types over box 1.
// Then writes what it changed. `serial`, the command's place in its run,
// names what Add types.
void Give(karteva::Program& p, Handler h, int serial = 0);

// The child: starts the program with the deck loaded, gives the commands of
// `seed` and writes each one's number on its output once it is kept; then,
// with `exitAfter`, ends the program by Ctrl+X, else waits to be killed.
// Arguments: --run-commands SEED DECK exit|stay STATE-FOLDER.
int ChildMain(int argc, char** argv);

}  // namespace test
