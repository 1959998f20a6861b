// A fresh folder under the system's temporary folder for one test, removed
// with everything it holds when the object goes (rights a test took away
// are given back first). The one temporary folder of every test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Full path of `name` inside the folder, in the file system's encoding.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` to `name` and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // The bytes of `name`.
    std::string Read(const std::string& name) const;
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

}  // namespace test
