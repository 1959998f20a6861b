// The one place where a handler of the design table meets the command it
// runs: the window, the fuzz target and the tests all give their commands
// through Run. A new command is a Handler value in its row, one case here
// and its test.
#pragma once

#include "app/commands.h"
#include "study/design.h"
#include "study/form1.h"

namespace app {

// Runs the command of `handler`: a study command of `form`, a file or font
// command of `commands`, or one that only the window can give (the About
// box, closing) on `window`. Throws std::logic_error for Handler::None and
// for the About box's own OKButtonClick.
void Run(study::design::Handler handler, study::TForm1& form, FileAndFontCommands& commands, IMainWindow& window);

}  // namespace app
