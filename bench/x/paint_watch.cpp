// Starts a program on the X server of $DISPLAY and times, from outside it,
// when its window first shows what was asked for:
//
//   paint_watch [--deadline=SECONDS] [--settle=MS] TITLE -- PROGRAM [ARGS...]
//
// The watcher connects first, asks for the server's damage reports of the
// whole screen (XDamage on the root window, every drawing as its rectangle)
// and for the changes of the list of managed windows, and only then starts
// PROGRAM, so that nothing the program does can come before it looks. It
// then follows the top-level windows of the program's process (_NET_WM_PID),
// watches their names, and prints one line:
//
//   title_ms=T paint_ms=P last_paint_ms=L hwm_kb=K
//
// T: from the start of PROGRAM until a window of it is named with TITLE (a
// substring of _NET_WM_NAME or WM_NAME); P: until the first drawing inside
// that window's area (the client area, not the window manager's frame) after
// T; L: the last such drawing before the screen stayed still for --settle
// milliseconds (default 300) after P; K: the process's peak resident size
// (VmHWM) then. The program is ended (SIGTERM, then SIGKILL) before the line
// is printed. Exit status 1, and "fail ..." on the standard output, when the
// program ends or the deadline (default 120 s) passes first.
//
// The times are the server's order of events as the watcher reads them: a
// drawing is counted when the server has done it, which is what a person
// sees on a real screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Meets(const XRectangle& r) const {
        return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
    }
};

class Watch {
public:
    Watch(Display* d, pid_t pid, std::string title) : d_(d), pid_(pid), title_(std::move(title)) {
        root_ = DefaultRootWindow(d_);
        clientList_ = XInternAtom(d_, "_NET_CLIENT_LIST", False);
        wmPid_ = XInternAtom(d_, "_NET_WM_PID", False);
        netName_ = XInternAtom(d_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    }

    // A window of the process, named with the title, as far as is known now.
    void Scan() {
        std::vector<Window> windows = ClientList();
        if (windows.empty()) windows = Children(root_);  // no window manager
        for (Window w : windows) {
            if (seen_.insert(w).second) {
                // Selected before the name is read, so that no change is lost.
                XSelectInput(d_, w, PropertyChangeMask | StructureNotifyMask);
            }
            CheckWindow(w);
        }
    }

    void CheckWindow(Window w) {
        if (titled_ != 0 || PidOf(w) != pid_) return;
        const std::string name = NameOf(w);
        if (name.find(title_) == std::string::npos) return;
        titled_ = w;
        area_ = AreaOf(w);
    }

    Window Titled() const { return titled_; }
    const Rect& Area() const { return area_; }
    void Moved() { area_ = AreaOf(titled_); }
    bool IsClientList(Atom a) const { return a == clientList_; }
    bool IsName(Atom a) const { return a == netName_ || a == XA_WM_NAME; }

private:
    std::vector<Window> ClientList() {
        std::vector<Window> out;
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, root_, clientList_, 0, 1 << 16, False, XA_WINDOW, &type, &format, &n,
                               &after, &data) == Success &&
            data != nullptr) {
            const auto* ws = reinterpret_cast<const unsigned long*>(data);
            out.assign(ws, ws + n);
        }
        if (data != nullptr) XFree(data);
        return out;
    }

    std::vector<Window> Children(Window w) {
        std::vector<Window> out;
        Window root, parent;
        Window* kids = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d_, w, &root, &parent, &kids, &n) != 0 && kids != nullptr) out.assign(kids, kids + n);
        if (kids != nullptr) XFree(kids);
        return out;
    }

    pid_t PidOf(Window w) {
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = 0;
        if (XGetWindowProperty(d_, w, wmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
                Success &&
            data != nullptr && n == 1) {
            pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
        }
        if (data != nullptr) XFree(data);
        return pid;
    }

    std::string NameOf(Window w) {
        std::string name;
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, w, netName_, 0, 1 << 12, False, utf8_, &type, &format, &n, &after, &data) ==
                Success &&
            data != nullptr) {
            name.assign(reinterpret_cast<const char*>(data), n);
        }
        if (data != nullptr) XFree(data);
        if (name.empty()) {
            char* old = nullptr;
            if (XFetchName(d_, w, &old) != 0 && old != nullptr) {
                name = old;
                XFree(old);
            }
        }
        return name;
    }

    Rect AreaOf(Window w) {
        XWindowAttributes a{};
        Rect r;
        if (XGetWindowAttributes(d_, w, &a) == 0) return r;
        Window child;
        XTranslateCoordinates(d_, w, root_, 0, 0, &r.x, &r.y, &child);
        r.w = a.width;
        r.h = a.height;
        return r;
    }

    Display* d_;
    pid_t pid_;
    std::string title_;
    Window root_;
    Atom clientList_, wmPid_, netName_, utf8_;
    std::set<Window> seen_;
    Window titled_ = 0;
    Rect area_;
};

long PeakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

void End(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A window can go before the watcher has read it (a splash screen, a
// tooltip): the server's error for it is ignored, where Xlib's own handler
// would end the watcher.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int Usage() {
    std::fprintf(stderr, "usage: paint_watch [--deadline=SECONDS] [--settle=MS] TITLE -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double deadlineS = 120;
    double settleMs = 300;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0'; ++i) {
        if (std::strncmp(argv[i], "--deadline=", 11) == 0) deadlineS = std::atof(argv[i] + 11);
        else if (std::strncmp(argv[i], "--settle=", 9) == 0) settleMs = std::atof(argv[i] + 9);
        else return Usage();
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0) return Usage();
    const std::string title = argv[i];
    char** program = argv + i + 2;

    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "paint_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        std::fprintf(stderr, "paint_watch: the server has no DAMAGE extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, PropertyChangeMask | SubstructureNotifyMask);
    XDamageCreate(d, root, XDamageReportRawRectangles);
    XSync(d, False);

    const auto t0 = Clock::now();
    pid_t pid = 0;
    // The program's standard output goes to the standard error: the
    // watcher's own line is the only one on its standard output.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
    const int spawned = posix_spawnp(&pid, program[0], &files, nullptr, program, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        std::fprintf(stderr, "paint_watch: cannot start %s\n", program[0]);
        return 2;
    }
    Watch watch(d, pid, title);
    double titleMs = -1, paintMs = -1, lastMs = -1;
    const int fd = ConnectionNumber(d);
    const char* failure = nullptr;
    while (failure == nullptr) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damageEvent + XDamageNotify) {
                const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(e);
                if (titleMs >= 0 && watch.Area().Meets(de.area)) {
                    lastMs = MsSince(t0);
                    if (paintMs < 0) paintMs = lastMs;
                }
            } else if (e.type == PropertyNotify && titleMs < 0) {
                if (watch.IsClientList(e.xproperty.atom)) watch.Scan();
                else if (watch.IsName(e.xproperty.atom)) watch.CheckWindow(e.xproperty.window);
                if (watch.Titled() != 0) titleMs = MsSince(t0);
            } else if (e.type == MapNotify || e.type == CreateNotify || e.type == ReparentNotify) {
                if (titleMs < 0) {
                    watch.Scan();
                    if (watch.Titled() != 0) titleMs = MsSince(t0);
                }
            } else if (e.type == ConfigureNotify && e.xconfigure.window == watch.Titled()) {
                watch.Moved();
            }
        }
        const double now = MsSince(t0);
        if (paintMs >= 0 && now - lastMs >= settleMs) break;
        if (now > deadlineS * 1000) {
            failure = titleMs < 0 ? "no window titled" : "no paint after the title";
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            failure = "the program ended";
            break;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 5);
    }
    const long hwm = pid > 0 ? PeakKb(pid) : -1;
    End(pid);
    XCloseDisplay(d);
    if (failure != nullptr) {
        std::printf("fail %s (title_ms=%.1f)\n", failure, titleMs);
        return 1;
    }
    std::printf("title_ms=%.1f paint_ms=%.1f last_paint_ms=%.1f hwm_kb=%ld\n", titleMs, paintMs, lastMs, hwm);
    return 0;
}
