// The deck benchmarks' generated decks: files in a folder of their own for
// the run, each written when first asked for, gone with the folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace bench_support {

struct DeckFile {
    std::string path;
    std::size_t size = 0;
};

class DeckFolder {
public:
    // `write` writes deck `key` to the path it is given and returns its size.
    using Writer = std::function<std::size_t(const std::string& path, int key)>;

    DeckFolder(const std::string& name, Writer write) : write_(std::move(write)) {
        dir_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~DeckFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DeckFolder(const DeckFolder&) = delete;
    DeckFolder& operator=(const DeckFolder&) = delete;

    const DeckFile& Deck(int key) {
        auto it = decks_.find(key);
        if (it == decks_.end()) {
            const std::string path = File("deck" + std::to_string(key) + ".dat");
            it = decks_.emplace(key, DeckFile{path, write_(path, key)}).first;
        }
        return it->second;
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    Writer write_;
    std::filesystem::path dir_;
    std::map<int, DeckFile> decks_;
};

}  // namespace bench_support
