#include "app/unsaved_work.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include "app/commands.h"
#include "app/error_box.h"
#include "app/texts.h"
#include "deck/codec.h"
#include "deck/errors.h"
#include "deck/journal.h"
#include "deck/placeholder.h"
#include "deck/state_folder.h"
#include "deck/string_list.h"

namespace app {
namespace {

constexpr std::string_view kJournalEnding = ".journal";

// `pattern` with `path` in place of its "%s", in code page `cp`.
std::string WithPath(const deck::ProgramText& pattern, const std::string& path, deck::CodePage cp) {
    return deck::ReplaceFirst(std::string(pattern.In(cp)), "%s", deck::NativeToText(path, cp));
}

// What `e` says: the program's message in code page `cp`, or what() of an
// error that is none of the program's.
std::string WhatOf(const std::exception& e, deck::CodePage cp) {
    if (const auto* error = dynamic_cast<const deck::EError*>(&e)) return error->Message(cp);
    return e.what();
}

std::string LocalTime(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M", &tm);
    return buf;
}

// The journals in `folder`, oldest first (their names start with the time
// they were made).
std::vector<std::string> JournalsIn(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() > kJournalEnding.size() && name.ends_with(kJournalEnding)) {
            found.push_back(folder + "/" + std::string(name));
        }
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

// A journal that cannot be used is kept aside, for whoever wants to look.
void PutAside(const std::string& path) {
    ::rename(path.c_str(), (path + ".broken").c_str());
    ::rename(deck::BasePath(path).c_str(), (path + ".broken.base").c_str());
}

bool IsDeckChange(deck::JournalOp::Kind k) {
    return k != deck::JournalOp::Kind::FileName && k != deck::JournalOp::Kind::Saved;
}

}  // namespace

// The changes of one deck, from its Load (or the start) on.
struct UnsavedWork::Session {
    deck::JournalHeader header;
    std::shared_ptr<const char[]> baseText;  // the file's text as read
    std::unique_ptr<deck::JournalFile> file;
    std::string pending;
    std::string fileName;    // the deck's file name as last written
    bool unsaved = false;    // changes since the read or the last Save
    bool unsynced = false;
    bool failed = false;     // the journal could not be written: nothing more is tried
    std::thread copier;
    // Shared with the copier, which may outlive the session once told to stop.
    std::shared_ptr<CopyState> copy = std::make_shared<CopyState>();

    ~Session() { WaitForCopy(); }
    // Waits for the base copy to be written whole.
    void WaitForCopy() {
        if (copier.joinable()) copier.join();
    }
    // Deletes the journal and its base copy. A copy still being written is
    // told to stop and handed to `stopping` instead of waited for: it may be
    // in the middle of flushing a large file, and it removes what it wrote
    // itself. The files go on a thread of their own, handed to `stopping`
    // too: the file system takes tens of milliseconds to free the blocks of
    // a large deck's copy, and a Load that ends the journal need not wait
    // for that. (Should the program end before they are gone, the journal
    // holds nothing unsaved, and the next start removes both.)
    void Remove(std::vector<StoppingCopy>& stopping, const Hooks& hooks) {
        JoinEnded(stopping);
        copy->cancel = true;
        if (copier.joinable()) stopping.push_back({std::move(copier), copy});
        if (!file) return;
        auto removed = std::make_shared<CopyState>();
        auto remove = [file = std::shared_ptr<deck::JournalFile>(std::move(file)), removed,
                       hook = hooks.RemoveJournal] {
            ::unlink((deck::BasePath(file->Path()) + ".part").c_str());
            if (hook) {
                hook(*file);
            } else {
                file->Remove();
            }
            removed->done = true;
        };
        try {
            stopping.reserve(stopping.size() + 1);
            stopping.push_back({std::thread(remove), removed});
        } catch (...) {
            remove();  // no thread to be had: at once
        }
    }
};

UnsavedWork::UnsavedWork(study::TForm1& form, Hooks hooks) : f_(form), hooks_(std::move(hooks)) {
    current_ = std::make_unique<Session>();
    current_->header.createdMs = hooks_.Now();
    current_->header.codePage = f_.CodePage;
    current_->header.baseLines = f_.Deck.Lines();
    current_->fileName = f_.DeckFileName;
    f_.Deck.SetListener(this);
    listening_ = true;
}

UnsavedWork::~UnsavedWork() { Finish(); }

std::string UnsavedWork::Folder() { return deck::StateFolderPath() + "/unsaved"; }

std::string UnsavedWork::CurrentJournal() const {
    return current_ && current_->file ? current_->file->Path() : std::string();
}

template <class Record>
void UnsavedWork::Note(bool change, Record&& record) noexcept {
    if (!current_ || current_->failed) return;
    Session& s = *current_;
    const bool wasEmpty = s.pending.empty();
    try {
        deck::OpAppender ops(s.pending);
        if (f_.DeckFileName != s.fileName) {
            ops.FileName(f_.DeckFileName);
            s.fileName = f_.DeckFileName;
        }
        record(ops);
    } catch (...) {
        // No memory for the record: what is kept would no longer be the deck.
        s.failed = true;
        error_ = WithPath(text::kKeptCannotWrite, Folder(), f_.CodePage);
    }
    if (change) s.unsaved = true;
    if (wasEmpty && hooks_.WriteSoon) hooks_.WriteSoon();
}

void UnsavedWork::Put(const deck::TStringList& list, int i) noexcept {
    Note(true, [&](deck::OpAppender& ops) { ops.Put(i, list.View(i)); });
}

void UnsavedWork::Inserted(const deck::TStringList& list, int i, int n) noexcept {
    Note(true, [&](deck::OpAppender& ops) {
        std::vector<std::string_view> lines;
        lines.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) lines.push_back(list.View(i + k));
        ops.Insert(i, lines);
    });
}

void UnsavedWork::Deleted(const deck::TStringList&, int i) noexcept {
    Note(true, [&](deck::OpAppender& ops) { ops.Delete(i); });
}

void UnsavedWork::Moved(const deck::TStringList&, int from, int count, int to) noexcept {
    Note(true, [&](deck::OpAppender& ops) { ops.Move(from, count, to); });
}

void UnsavedWork::Exchanged(const deck::TStringList&, int i, int j) noexcept {
    Note(true, [&](deck::OpAppender& ops) { ops.Exchange(i, j); });
}

void UnsavedWork::PairsExchanged(const deck::TStringList&, int first, int step) noexcept {
    Note(true, [&](deck::OpAppender& ops) { ops.ExchangePairs(first, step); });
}

void UnsavedWork::Cleared(const deck::TStringList&) noexcept {
    Note(true, [&](deck::OpAppender& ops) { ops.Clear(); });
}

void UnsavedWork::Saved(const deck::TStringList&, const std::string& path) noexcept {
    if (!current_) return;
    if (!current_->file && current_->pending.empty()) {
        // Nothing was kept: nothing to end.
        current_->unsaved = false;
        current_->fileName = f_.DeckFileName;
        return;
    }
    Note(false, [&](deck::OpAppender& ops) { ops.Saved(path, deck::IdentityOf(path)); });
    current_->unsaved = false;
}

void UnsavedWork::Loaded(const deck::TStringList& list, const std::string& path) noexcept {
    CloseCurrent();
    try {
        auto s = std::make_unique<Session>();
        s->header.createdMs = hooks_.Now();
        s->header.codePage = list.FileCodePage();
        s->header.deckPath = path;
        s->header.identity = deck::IdentityOf(path);
        s->header.baseIsFile = true;
        s->baseText = list.LoadedText();
        s->fileName = f_.DeckFileName;
        current_ = std::move(s);
    } catch (...) {
        current_.reset();
        error_ = WithPath(text::kKeptCannotWrite, Folder(), f_.CodePage);
    }
}

void UnsavedWork::CloseCurrent() noexcept {
    if (!current_) return;
    try {
        WriteSession(*current_);
    } catch (const std::exception& e) {
        error_ = WhatOf(e, f_.CodePage);
    }
    if (current_->unsaved && current_->file) {
        closed_.push_back(std::move(current_));
    } else {
        current_->Remove(stopping_, hooks_);
        current_.reset();
    }
}

void UnsavedWork::JoinEnded(std::vector<StoppingCopy>& stopping) {
    std::erase_if(stopping, [](StoppingCopy& c) {
        if (!c.state->done) return false;
        c.thread.join();
        return true;
    });
}

void UnsavedWork::StartCopy(Session& s) {
    JoinEnded(stopping_);
    const CopyBaseFunction copy = hooks_.CopyBase ? hooks_.CopyBase : CopyBaseFunction(deck::WriteBaseCopy);
    s.copier = std::thread([copy, state = s.copy, path = s.file->Path(), text = s.baseText] {
        copy(path, text.get(), std::strlen(text.get()), state->cancel);
        state->done = true;
    });
}

void UnsavedWork::WriteSession(Session& s) {
    if (s.pending.empty() || s.failed) {
        s.pending.clear();
        return;
    }
    const std::string failure = WithPath(text::kKeptCannotWrite, Folder(), f_.CodePage);
    if (!s.file) {
        try {
            deck::StateFolder();
            const std::string folder = Folder();
            if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw deck::EJournalError(failure);
            static unsigned serial = 0;
            char name[96];
            std::snprintf(name, sizeof name, "/%013lld-%d-%u", static_cast<long long>(s.header.createdMs),
                          static_cast<int>(::getpid()), ++serial);
            s.file = deck::JournalFile::Create(folder + name + std::string(kJournalEnding),
                                               deck::EncodeHeader(s.header), failure);
        } catch (...) {
            s.failed = true;
            s.pending.clear();
            throw deck::EJournalError(failure);
        }
        // The file's text as read, copied beside the journal while the
        // person goes on: the file itself may change before the next start.
        if (s.baseText) StartCopy(s);
    }
    const std::string frame = deck::EncodeCommit(hooks_.Now(), s.pending);
    s.pending.clear();
    if (!s.file->Append(frame)) {
        // A journal that misses a change would give back a deck that never was.
        s.failed = true;
        s.Remove(stopping_, hooks_);
        throw deck::EJournalError(failure);
    }
    s.unsynced = true;
    if (hooks_.SyncSoon) hooks_.SyncSoon();
}

void UnsavedWork::WritePending() {
    if (!error_.empty()) {
        const std::string e = std::move(error_);
        error_.clear();
        throw deck::EJournalError(e);
    }
    if (current_) WriteSession(*current_);
}

void UnsavedWork::Sync() {
    WritePending();
    auto sync = [](Session& s) {
        if (s.unsynced && s.file && s.file->Sync()) s.unsynced = false;
    };
    if (current_) sync(*current_);
    for (auto& s : closed_) sync(*s);
}

void UnsavedWork::Finish() noexcept {
    if (listening_) f_.Deck.SetListener(nullptr);
    listening_ = false;
    try {
        Sync();
    } catch (...) {
        // Nothing more can be kept.
    }
    CloseCurrent();
    for (auto& s : closed_) s->WaitForCopy();
    closed_.clear();
    for (StoppingCopy& c : stopping_) c.thread.join();
    stopping_.clear();
}

void UnsavedWork::OfferKept(FileAndFontCommands& commands, study::IMessageBoxes& boxes) {
    const std::string folder = Folder();
    for (const std::string& path : JournalsIn(folder)) {
        try {
            Offer(path, commands, boxes);
        } catch (const std::exception& e) {
            boxes.ErrorBox(ErrorBoxText(WhatOf(e, f_.CodePage), f_.CodePage));
        }
    }
}

void UnsavedWork::Offer(const std::string& path, FileAndFontCommands& commands, study::IMessageBoxes& boxes) {
    const deck::CodePage cp = f_.CodePage;
    const std::string unreadable = WithPath(text::kKeptUnreadable, path, cp);
    std::unique_ptr<deck::JournalFile> file;
    deck::JournalContent kept;
    try {
        file = deck::JournalFile::Open(path, unreadable);
        if (!file) return;  // another running program's, or ended meanwhile
        kept = deck::DecodeJournal(file->ReadAll(), unreadable);
    } catch (const deck::EJournalError&) {
        file.reset();
        PutAside(path);
        throw;
    }

    // What the run left: the file name at its end, whether anything after
    // its last Save is unsaved, and when those changes were made.
    const deck::JournalHeader& h = kept.header;
    std::string fileName = h.deckPath;
    std::string diskPath = h.deckPath;
    deck::FileIdentity expected = h.identity;
    bool unsaved = false;
    std::int64_t first = 0;
    std::int64_t last = 0;
    for (const deck::JournalCommit& c : kept.commits) {
        for (const deck::JournalOp& op : c.ops) {
            if (op.kind == deck::JournalOp::Kind::FileName) fileName = op.lines[0];
            if (op.kind == deck::JournalOp::Kind::Saved) {
                fileName = diskPath = op.lines[0];
                expected = op.identity;
                unsaved = false;
            } else if (IsDeckChange(op.kind)) {
                if (!unsaved) first = c.timeMs;
                unsaved = true;
                last = c.timeMs;
            }
        }
    }
    if (!unsaved) {
        file->Remove();
        return;
    }

    const std::string named =
        diskPath.empty() ? std::string(text::kKeptUnnamed.In(cp)) : deck::NativeToText(diskPath, cp);
    std::string question = deck::ReplaceFirst(std::string(text::kKeptQuestion.In(cp)), "%s", named);
    // One time when all were made in one minute; the day once when in one day.
    const std::string from = LocalTime(first);
    std::string to = LocalTime(last);
    const std::string times = from == to ? from
                              : deck::ReplaceFirst(deck::ReplaceFirst(std::string(text::kKeptTimes.In(cp)), "%1", from), "%2",
                                        from.substr(0, 11) == to.substr(0, 11) ? to.substr(11) : to);
    question = deck::ReplaceFirst(std::move(question), "%t", times);
    const deck::FileIdentity now = deck::IdentityOf(diskPath);
    const bool onDisk = !diskPath.empty();
    const bool fileChanged = onDisk && now != expected;
    if (onDisk && !now.exists) {
        question += text::kKeptFileMissing.In(cp);
    } else if (fileChanged) {
        question += text::kKeptFileChanged.In(cp);
    }
    if (kept.cutTail) question += text::kKeptCutTail.In(cp);

    if (boxes.AskYesNo(question, std::string(text::kKeptCaption.In(cp))) != study::Answer::Yes) {
        file->Remove();
        return;
    }

    // The deck the changes start from: the copy of the file's text as read,
    // or, until that copy was whole, the file itself while it is as read.
    const std::string basePath = deck::BasePath(path);
    const bool haveCopy = h.baseIsFile && deck::IdentityOf(basePath).exists;
    if (h.baseIsFile && !haveCopy && deck::IdentityOf(h.deckPath) != h.identity) {
        file.reset();
        PutAside(path);
        throw deck::EJournalError(WithPath(text::kKeptNoBase, h.deckPath, cp));
    }
    deck::TStringList& deck = f_.Deck;
    deck.SetListener(nullptr);
    struct Relisten {
        UnsavedWork& w;
        ~Relisten() {
            if (w.listening_) w.f_.Deck.SetListener(&w);
        }
    } relisten{*this};
    const std::vector<std::string> before = deck.Lines();
    try {
        if (h.baseIsFile) {
            deck.LoadFromFile(haveCopy ? basePath : h.deckPath);
        } else {
            deck.Clear();
            for (const auto& line : h.baseLines) deck.Add(line);
        }
        for (const deck::JournalCommit& c : kept.commits) deck::ApplyOps(deck, c.ops);
    } catch (const deck::EError&) {
        deck.Clear();
        for (const auto& line : before) deck.Add(line);
        file.reset();
        PutAside(path);
        throw deck::EJournalError(unreadable);
    }

    // The deck's journal goes on as this run's.
    CloseCurrent();
    auto s = std::make_unique<Session>();
    s->header = h;
    s->unsaved = true;
    s->fileName = fileName;
    file->Truncate(kept.goodLength);
    s->file = std::move(file);
    if (h.baseIsFile && !haveCopy) {
        s->baseText = deck.LoadedText();
        StartCopy(*s);
    }
    current_ = std::move(s);
    commands.ShowRestoredDeck(fileName, h.codePage);
    // What the display changed (a file name forgotten) is noted with the next change.
}

}  // namespace app
