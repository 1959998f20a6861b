// Start-up measured in fresh processes: the benchmark starts itself again as
// the child to be measured; the child writes one line once its window has
// painted, and ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace bench_process {

// In the child: once the first paint of `window` (and of all its children,
// which paint in the same pass) is over, and then `settled` holds (when
// given; asked again after each turn of the event loop), writes "painted"
// to the standard output and ends the event loop.
void ReportWhenPainted(QWidget* window, std::function<bool()> settled = {});

// Runs `then` once `settled` holds (at once when it is null), asking again
// after each turn of the event loop.
void WhenSettled(std::function<bool()> settled, std::function<void()> then);

// In the parent: milliseconds from starting `self` with `args` to reading
// the child's line; -1 when the child wrote none.
double TimeChild(const std::string& self, const std::vector<std::string>& args);

// argv[0] as a path that posix_spawn can start.
std::string SelfPath(const char* argv0);

}  // namespace bench_process
