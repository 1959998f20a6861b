/*
 * Measures start-up across two processes joined by a pipe: the parent starts the clock, spawns the
 * child and stops at the first bytes it reads, which the child writes once its window has painted
 * and settled.
 */
#include "fresh_process.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "ui/first_paint.h"

extern char** environ;

namespace bench_process {

void WhenSettled(std::function<bool()> settled, std::function<void()> then) {
    if (settled && !settled()) {
        // A zero timer returns to the event loop between checks, so the work being waited for can
        // run and the stack does not grow.
        QTimer::singleShot(0, [settled = std::move(settled), then = std::move(then)]() mutable {
            WhenSettled(std::move(settled), std::move(then));
        });
        return;
    }
    then();
}

void ReportWhenPainted(QWidget* window, std::function<bool()> settled) {
    ui::RunAfterFirstPaint(window, [settled = std::move(settled)]() mutable {
        WhenSettled(std::move(settled), [] {
            std::fputs("painted\n", stdout);
            // A pipe is fully buffered; without the flush the line would leave only at exit, and
            // the child's shutdown would be timed too.
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}

double TimeChild(const std::string& self, const std::vector<std::string>& childArgs) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args{const_cast<char*>(self.c_str())};
    for (const std::string& a : childArgs) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own write end must go before the read, or a child that ends silently would
    // leave it waiting for ever.
    close(fds[1]);
    double ms = -1;
    if (rc == 0) {
        char buf[64];
        if (read(fds[0], buf, sizeof buf) > 0) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        }
        int status = 0;
        // Reaps the child after the time is taken, so its shutdown is not counted.
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return ms;
}

std::string SelfPath(const char* argv0) {
    std::string self = argv0;
    if (self.find('/') == std::string::npos) self = "./" + self;
    return self;
}

}  // namespace bench_process
