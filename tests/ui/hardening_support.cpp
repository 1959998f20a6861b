/*
 * Gives tests control over timer ticks, mounts, the user that file access is checked for, Qt's
 * messages and dialogs left open, and supplies checks on error texts, decks and folders.
 * EnterPrivateMounts has to succeed before a small disk or read-only folder can be made; its
 * outcome is kept in statics that both mount classes consult, and without it they only record the
 * reason. Mounts, the switched user, the message handler and the watchdog are undone by
 * destructors, so a scope decides how long each lasts.
 */
#include "hardening_support.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "deck/numbers.h"
#include "support/sjis.h"
#include "ui/main_window.h"
#include "ui/text_bridge.h"

// Global because googletest finds it by argument-dependent lookup, and QString lives in the global
// namespace.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace test {
namespace fs = std::filesystem;

// ------------------------------------------------------------- time ---

void OnlyExplicitTicks(ui::MainWindow& window) {
    // A day: no test lasts that long.
    window.Timer1()->setInterval(24 * 60 * 60 * 1000);
    // Tick refuses a stopped timer, so one that is not running is started here, with the long
    // interval already set.
    if (!window.Timer1()->isActive()) window.Timer1()->start();
}

// Sends the timer its own timeout event, synchronously, so directly connected slots have run on
// return. QTimer reacts only to an event carrying its own id, which a stopped timer does not have.
void Tick(ui::MainWindow& window) {
    QTimer* timer = window.Timer1();
    if (!timer->isActive()) throw std::logic_error("Timer1 is not running");
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
}

// ---------------------------------------------------- error box texts ---

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The anchors make the whole text match one of the four messages, so extra words before or after
// fail. The dot also matches line breaks, which a file name may contain.
const QRegularExpression& KnownErrors() {
    static const QRegularExpression re(
        QStringLiteral("^(?:") +
        QRegularExpression::escape(U("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (")) +
        QStringLiteral("-?[0-9]+\\)") + QStringLiteral("|") +
        QRegularExpression::escape(U("ﾌｧｲﾙ ")) + QStringLiteral(".+") +
        QRegularExpression::escape(U(" は開けません.")) + QStringLiteral("|") +
        QStringLiteral("(?:") + QRegularExpression::escape(U("ﾌｧｲﾙ ")) + QStringLiteral(".+") +
        QRegularExpression::escape(U(" を作成できません.")) + QStringLiteral("|") +
        QRegularExpression::escape(U("ｽﾄﾘｰﾑへの書き込みｴﾗｰ.")) + QStringLiteral("))$"),
        QRegularExpression::DotMatchesEverythingOption);
    return re;
}

}  // namespace

bool IsKnownErrorText(const QString& text) { return KnownErrors().match(text).hasMatch(); }

bool IsCreateOrWriteErrorText(const QString& text) {
    return IsKnownErrorText(text) &&
           (text.endsWith(U(" を作成できません.")) || text == WriteErrorText());
}

// The Retry box has the same words without the final stop, so IsKnownErrorText accepts this text
// but not that one.
QString OpenErrorText(const std::string& path) { return RetryBoxText(path) + QLatin1Char('.'); }
QString RetryBoxText(const std::string& path) {
    return U("ﾌｧｲﾙ ") + QString::fromStdString(path) + U(" は開けません");
}
QString CreateErrorText(const std::string& path) {
    return U("ﾌｧｲﾙ ") + QString::fromStdString(path) + U(" を作成できません.");
}
QString WriteErrorText() { return U("ｽﾄﾘｰﾑへの書き込みｴﾗｰ."); }

// --------------------------------------------------------- the deck ---

Signature Sign(const deck::TStringList& deck) {
    const std::vector<std::string>& l = deck.Lines();
    Signature s;
    if (l.size() > 0) s.title = l[0];
    if (l.size() > 2) s.size = l[2];
    const std::size_t whole = l.size() / 3 * 3;
    for (std::size_t i = 3; i + 3 <= whole; i += 3) {
        std::string q = l[i], a = l[i + 1];
        if (a < q) std::swap(q, a);
        s.cards.emplace_back(std::move(q), std::move(a), l[i + 2]);
    }
    // Starts at 3 at the earliest, so that a deck of one or two lines does not have its header
    // counted as loose.
    for (std::size_t i = std::max<std::size_t>(whole, 3); i < l.size(); ++i) s.loose.push_back(l[i]);
    std::sort(s.cards.begin(), s.cards.end());
    std::sort(s.loose.begin(), s.loose.end());
    return s;
}

bool CountInRange(const deck::TStringList& deck) {
    if (deck.Count() < 2) return false;
    const int n = deck::ParseCount(deck.Get(1));
    // One group of three is the header: 15 lines give 15 / 3 - 1 = 4 cards, so counts 0 to 4 pass.
    // With two lines the limit is -1 and no count passes.
    return n >= 0 && n <= deck.Count() / 3 - 1;
}

// ------------------------------------------------------------ files ---

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> LeftoverTemporaries(const std::string& folder) {
    // Matches a name such as .unit1.dat.0a1b2c3d.tmp: a leading dot, eight characters from 0-9 or
    // a-v, then .tmp.
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.[0-9a-v]{8}\\.tmp$"));
    std::vector<std::string> found;
    std::error_code ec;
    // An error ends the walk instead of throwing, and what was found up to then is returned.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
        if (temporary.match(name).hasMatch()) found.push_back(it->path().string());
    }
    return found;
}

// -------------------------------------------------- root-only tools ---

namespace {

std::string& NoMountsReason() {
    static std::string why = "not set up (EnterPrivateMounts was not called)";
    return why;
}

bool& MountsReady() {
    static bool ready = false;
    return ready;
}

}  // namespace

// Returns an empty string on success, otherwise the reason. The order matters: the new namespace
// inherits how mounts propagate, so / is made private after unshare, or mounts on a shared / would
// show up outside. unshare moves only the calling thread; threads started later inherit its
// namespace.
std::string EnterPrivateMounts() {
    if (::geteuid() != 0) {
        NoMountsReason() = "mounting needs root";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        NoMountsReason() = std::string("unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
    } else if (::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0) {
        NoMountsReason() = std::string("making / private failed: ") + std::strerror(errno);
    } else {
        NoMountsReason().clear();
        MountsReady() = true;
    }
    return NoMountsReason();
}

bool PrivateMounts() { return MountsReady(); }
const std::string& WhyNoPrivateMounts() { return NoMountsReason(); }

Tmpfs::Tmpfs(const std::string& folder, const std::string& options) : folder_(folder) {
    if (!PrivateMounts()) {
        why_ = WhyNoPrivateMounts();
        return;
    }
    std::error_code ec;
    // An error here is not reported by itself: the mount then fails and supplies the reason.
    fs::create_directories(folder_, ec);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

Tmpfs::~Tmpfs() {
    // A plain unmount fails while something there is in use; detaching takes the mount out of the
    // tree at once and releases it when the last user is done.
    if (mounted_ && ::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    if (!PrivateMounts()) {
        why_ = WhyNoPrivateMounts();
        return;
    }
    // Binding the folder onto itself makes it a mount of its own, so that it alone can turn
    // read-only and not the file system around it. Unlike permission bits, this stops root too.
    if (::mount(folder_.c_str(), folder_.c_str(), "none", MS_BIND, nullptr) != 0) {
        why_ = std::string("bind mount failed: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
    // Linux ignores the read-only flag on the first bind, so a remount has to set it.
    if (::mount("none", folder_.c_str(), "none", MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why_ = std::string("read-only remount failed: ") + std::strerror(errno);
        ::umount2(folder_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (mounted_ && ::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
}

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
}  // namespace

// Changes only the ids used for file access, and only for this thread. Leaving user 0 also drops
// the capabilities that let root pass permission bits, so a file with no permissions becomes
// unreadable.
AsOrdinaryUser::AsOrdinaryUser() {
    if (::geteuid() != 0) return;
    // setfsgid first: once the user is not root, the group cannot change.
    ::setfsgid(kNoGroup);
    ::setfsuid(kNobody);
    // An id that is no user changes nothing and tells the current one.
    switched_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
    // setfsuid reports no failure, so the id read back is the only evidence that the switch took
    // place.
    if (!switched_) throw std::runtime_error("could not act as nobody");
}

AsOrdinaryUser::~AsOrdinaryUser() {
    // Going back is permitted because the effective user stayed root throughout.
    if (!switched_) return;
    ::setfsuid(0);
    ::setfsgid(0);
}

// ----------------------------------------------------- Qt messages ---

namespace {

// Messages may come from any thread, so the entries are touched only under this mutex.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<QtMessageLog::Entry>& LogEntries() {
    static std::vector<QtMessageLog::Entry> entries;
    return entries;
}
QtMessageHandler& PreviousHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        std::lock_guard<std::mutex> lock(LogMutex());
        LogEntries().push_back({type, message.toStdString()});
    }
    // Called after the lock is released; debug and info messages are passed on too, though not
    // recorded.
    if (QtMessageHandler previous = PreviousHandler()) previous(type, context, message);
}

}  // namespace

QtMessageLog::QtMessageLog() {
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        LogEntries().clear();
    }
    // One log at a time: a second one would store Record as its own predecessor, and Record would
    // then call itself.
    PreviousHandler() = qInstallMessageHandler(Record);
}

QtMessageLog::~QtMessageLog() { qInstallMessageHandler(PreviousHandler()); }

std::vector<QtMessageLog::Entry> QtMessageLog::Entries() const {
    std::lock_guard<std::mutex> lock(LogMutex());
    return LogEntries();
}

// The timer also fires inside a dialog's own event loop, which is how a blocked test gets going
// again. With 10 seconds, the first look comes after 10 s and further ones every 100 ms.
ModalWatchdog::ModalWatchdog(int seconds) : timer_(new QTimer) {
    timer_->setSingleShot(true);
    timer_->setInterval(seconds * 1000);
    QObject::connect(timer_, &QTimer::timeout, [t = timer_, seconds] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a " << modal->metaObject()->className() << " was still open after " << seconds
                          << " s";
            modal->close();
        }
        // Again, for whatever opens next.
        t->setInterval(100);
        t->start();
    });
    timer_->start();
}

// Deleting the timer also drops the connection, so the callback cannot run afterwards.
ModalWatchdog::~ModalWatchdog() { delete timer_; }

unsigned long long EnvNumber(const char* name, unsigned long long fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes the base from the prefix: 0x10 is 16 and 010 is 8. Trailing characters, as in
    // 12abc, or a number too large give the fallback; errno is cleared first because success
    // leaves it untouched.
    const unsigned long long n = std::strtoull(value, &end, 0);
    if (errno != 0 || end == value || *end != '\0') return fallback;
    return n;
}

}  // namespace test
