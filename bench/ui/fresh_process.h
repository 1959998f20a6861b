// Start-up measured in fresh processes: the benchmark starts itself again as
// the child to be measured; the child writes one line once its window has
// painted, and ends.
#pragma once

#include <QObject>
#include <string>
#include <vector>

class QEvent;
class QWidget;

namespace bench_process {

// In the child: once the first paint of `window` (and of all its children,
// which paint in the same pass) is over, writes "painted" to the standard
// output and ends the event loop.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window);
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* window_;
    bool done_ = false;
};

// In the parent: milliseconds from starting `self` with `args` to reading
// the child's line; -1 when the child wrote none.
double TimeChild(const std::string& self, const std::vector<std::string>& args);

// argv[0] as a path that posix_spawn can start.
std::string SelfPath(const char* argv0);

}  // namespace bench_process
