// Helpers of the hardening tests (monkey, faults, whole-session leak check):
// ticks on demand, the error texts the program may show, what a deck must
// keep, scratch files read and written around the code under test, and the
// root-only tools that make a folder read-only, a disk small or a file
// unreadable to the program.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QtGlobal>
#include <ostream>
#include <string>

#include "support/files.h"
#include <tuple>
#include <vector>

#include "deck/string_list.h"

class QTimer;

namespace ui {
class MainWindow;
}

// Qt's strings in failure messages, as text.
void PrintTo(const QString& s, std::ostream* os);

namespace test {

// ------------------------------------------------------------- time ---

// Keeps Timer1 running but so slow that it never fires by itself during a
// test; ticks then come only from Tick.
void OnlyExplicitTicks(ui::MainWindow& window);

// One tick of Timer1, delivered as the event loop delivers it: a timer event
// for the timer's id, so that it takes the window's own route (the guard,
// the check for an open error box).
void Tick(ui::MainWindow& window);

// ---------------------------------------------------- error box texts ---

// The texts the error box may show for bad decks and files: the list index
// error, the file-open error (of user.txt at start-up), the create error and
// the write error, each as the box shows it (full stop rule applied).
bool IsKnownErrorText(const QString& text);
bool IsCreateOrWriteErrorText(const QString& text);

// The box texts, built from their parts ("ﾌｧｲﾙ " + path + " を作成できません.").
QString OpenErrorText(const std::string& path);     // with the full stop
QString RetryBoxText(const std::string& path);      // without it
QString CreateErrorText(const std::string& path);
QString WriteErrorText();

// --------------------------------------------------------- the deck ---

// What only Load, Add and Change may change in a deck: the title and
// font-size lines, the cards as {question, answer} unordered with their
// explanation (so that the side swap keeps them), and the loose lines after
// the last complete card, each as a sorted multiset.
struct Signature {
    std::string title, size;
    std::vector<std::tuple<std::string, std::string, std::string>> cards;
    std::vector<std::string> loose;
    bool operator==(const Signature&) const = default;
};
Signature Sign(const deck::TStringList& deck);

// Header line 2 lies between 0 and the number of cards.
bool CountInRange(const deck::TStringList& deck);

// ------------------------------------------------------------ files ---

// ReadBytes and WriteBytes (support/files.h) read and write with plain
// POSIX calls, not through the deck code.
// Names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder);
// Temporaries a save leaves when it goes wrong (".<name>.<random>.tmp"),
// anywhere under `folder`.
std::vector<std::string> LeftoverTemporaries(const std::string& folder);

// -------------------------------------------------- root-only tools ---

// Called first thing in main, before any thread exists: as root, gives the
// process a mount namespace of its own, so that mounts made by the tests
// reach nothing outside it and go with the process. Returns the reason when
// it could not ("" when it could).
std::string EnterPrivateMounts();
// Whether EnterPrivateMounts succeeded; why not, otherwise.
bool PrivateMounts();
const std::string& WhyNoPrivateMounts();

// A tmpfs of the given options ("size=64k") mounted on `folder` (created if
// missing) until the object goes.
class Tmpfs {
public:
    Tmpfs(const std::string& folder, const std::string& options);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    bool Available() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

// `folder` seen read-only (a read-only bind mount on itself) until the
// object goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Available() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

// While it lives, this thread opens and creates files as the user "nobody"
// (its file-system user and group; other threads are not affected), so
// that permission bits apply to the program as they do to an ordinary
// user. Not root: nothing to change, and the bits apply anyway.
class AsOrdinaryUser {
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool switched_ = false;
};

// ----------------------------------------------------- Qt messages ---

// Records Qt's warnings and worse for the life of the object.
class QtMessageLog {
public:
    QtMessageLog();
    ~QtMessageLog();
    QtMessageLog(const QtMessageLog&) = delete;
    QtMessageLog& operator=(const QtMessageLog&) = delete;

    struct Entry {
        QtMsgType type;
        std::string text;
    };
    // What was recorded so far (Qt may report from any thread).
    std::vector<Entry> Entries() const;
};

// Keeps a test bounded in time when a real dialog or message box that it
// meant to answer stays open: after `seconds`, every modal window is closed
// (from within its own event loop) and the test fails.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int seconds);
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    QTimer* timer_;
};

// Environment overrides of the tests ("KARTEVA_MONKEY_SEED" ...): the value
// as a number, or `fallback` when unset or not a number.
unsigned long long EnvNumber(const char* name, unsigned long long fallback);

}  // namespace test
