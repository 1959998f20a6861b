// The deck's unsaved changes, kept outside the program as they are made, so
// that ending the program (Exit, the close button, a kill, a crash, a
// logout) loses no work: a journal per deck in <state>/unsaved/, written
// after each command and made durable within a second; a Save of the deck
// ends it. The next start offers each kept deck back.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "deck/list_changes.h"
#include "study/dialogs.h"
#include "study/form1.h"

namespace deck {
class JournalFile;
}

namespace app {

class FileAndFontCommands;

class UnsavedWork final : public deck::IListChanges {
public:
    struct Hooks {
        // Asks for WritePending once the running command is over (at the
        // next turn of the event loop).
        std::function<void()> WriteSoon;
        // Asks for Sync within a second.
        std::function<void()> SyncSoon;
        // Calendar time in milliseconds.
        std::function<std::int64_t()> Now;
        // Writes a deck's text as read beside its journal, on a thread of
        // its own (deck::WriteBaseCopy when empty).
        std::function<bool(const std::string& journalPath, const char* text, std::size_t size,
                           const std::atomic<bool>& cancel)>
            CopyBase;
        // Removes a journal that has ended, and its base copy, on a thread
        // of its own (deck::JournalFile::Remove when empty).
        std::function<void(deck::JournalFile& journal)> RemoveJournal;
    };

    // Keeps the changes of `form`'s deck from now on, the deck as it is now
    // being where they start.
    UnsavedWork(study::TForm1& form, Hooks hooks);
    // Finish().
    ~UnsavedWork() override;
    UnsavedWork(const UnsavedWork&) = delete;
    UnsavedWork& operator=(const UnsavedWork&) = delete;

    // Writes the changes made since it last ran, as one frame of the
    // journal (made at the first change). Raises EJournalError, once, when
    // the state folder cannot take them; the program goes on without them.
    void WritePending();
    // WritePending, then everything written made durable.
    void Sync();
    // At the end of the run: everything written and synced; a journal that
    // holds nothing unsaved is deleted, the others stay for the next start.
    // Nothing is kept after it.
    void Finish() noexcept;

    // Offers back, one question each, oldest first, the decks that earlier
    // runs left with unsaved changes. Yes makes the deck current as a Load
    // would (through `commands`), and its journal goes on as this run's; No
    // deletes it. A journal that cannot be used is reported and put aside.
    void OfferKept(FileAndFontCommands& commands, study::IMessageBoxes& boxes);

    // The folder of the journals.
    static std::string Folder();
    // The journal of the deck now, empty while none was written.
    std::string CurrentJournal() const;

    // deck::IListChanges
    void Put(const deck::TStringList& list, int i) noexcept override;
    void Inserted(const deck::TStringList& list, int i, int n) noexcept override;
    void Deleted(const deck::TStringList& list, int i) noexcept override;
    void Moved(const deck::TStringList& list, int from, int count, int to) noexcept override;
    void Exchanged(const deck::TStringList& list, int i, int j) noexcept override;
    void PairsExchanged(const deck::TStringList& list, int first, int step) noexcept override;
    void Cleared(const deck::TStringList& list) noexcept override;
    void Loaded(const deck::TStringList& list, const std::string& path) noexcept override;
    void Saved(const deck::TStringList& list, const std::string& path) noexcept override;

private:
    struct Session;
    struct Kept;
    using CopyBaseFunction = decltype(Hooks::CopyBase);
    // What a base copy's thread and the program share.
    struct CopyState {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
    };
    // A copy told to stop, or a journal's removal, not yet joined.
    struct StoppingCopy {
        std::thread thread;
        std::shared_ptr<CopyState> state;
    };
    // Lets go of the threads in `stopping` that have ended.
    static void JoinEnded(std::vector<StoppingCopy>& stopping);
    // Starts copying the session's base text beside its journal.
    void StartCopy(Session& s);
    // Runs `record` on the pending changes of the deck now (and its file
    // name first when that changed); `change` marks them unsaved.
    template <class Record>
    void Note(bool change, Record&& record) noexcept;
    void WriteSession(Session& s);
    // Ends the session of the deck now: kept when it holds unsaved changes,
    // else deleted.
    void CloseCurrent() noexcept;
    void Offer(const std::string& path, FileAndFontCommands& commands, study::IMessageBoxes& boxes);

    study::TForm1& f_;
    Hooks hooks_;
    std::unique_ptr<Session> current_;
    std::vector<std::unique_ptr<Session>> closed_;
    std::vector<StoppingCopy> stopping_;
    // A failure of a step that could not report it, for WritePending.
    std::string error_;
    bool listening_ = false;
};

}  // namespace app
