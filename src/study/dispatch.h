// Where a handler of the design table meets the study command it runs.
// The application's dispatch (app/dispatch.h) gives every study command
// through Run, and so do the study tests.
#pragma once

#include "study/design.h"
#include "study/form1.h"

namespace study {

// Runs the study command of `handler` on `form`. Throws std::logic_error for
// a handler that is not one (a file, font or window command, or none).
void Run(design::Handler handler, TForm1& form);

}  // namespace study
