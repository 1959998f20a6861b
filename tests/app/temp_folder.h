// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
#pragma once

#include <filesystem>
#include <string>

namespace app_test {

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

private:
    std::filesystem::path path_;
};

// The deck lines as file bytes: each line followed by CR LF.
std::string DeckBytes(std::initializer_list<std::string> lines);

}  // namespace app_test
