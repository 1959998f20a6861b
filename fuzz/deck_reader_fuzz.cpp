// Any bytes as a deck file: the cut lines hold no line-end or NUL byte,
// loading the bytes from a file gives the same lines, and writing them and
// reading them back gives the same lines; the loaded list saves the bytes
// the same lines added one by one save.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "deck/string_list.h"
#include "fuzz_check.h"

namespace {

// A file of the input's bytes, removed at the end.
class InputFile {
public:
    explicit InputFile(const std::string& bytes) {
        char name[] = "/tmp/karteva-deck-reader-XXXXXX";
        const int fd = ::mkstemp(name);
        FUZZ_CHECK(fd >= 0);
        path_ = name;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ~InputFile() { std::remove(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = deck::TStringList::SplitFileText(bytes);
    FUZZ_CHECK(lines.size() <= size);
    deck::TStringList list;
    for (const auto& line : lines) {
        FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        list.Add(line);
    }
    const std::string saved = list.FileText();
    FUZZ_CHECK(deck::TStringList::SplitFileText(saved) == lines);

    const InputFile file(bytes);
    deck::TStringList loaded;
    loaded.LoadFromFile(file.Path());
    FUZZ_CHECK(loaded == list);
    FUZZ_CHECK(loaded.FileText() == saved);
    return 0;
}
