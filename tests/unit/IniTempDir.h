/*
 * Gives a test a private folder on disk, with helpers to build paths in it and to write and read
 * whole files as raw bytes. The folder lives as long as the object, so paths taken from it must
 * not be used after that.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with its
// content when the test ends.
class IniTempDir {
  public:
    IniTempDir() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("tarvel-ini-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~IniTempDir() {
        std::error_code ec;
        // The error code overload reports failure without throwing a filesystem error, which would
        // end the program if it left this destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    IniTempDir(const IniTempDir&) = delete;
    IniTempDir& operator=(const IniTempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Folder() const { return path_.string(); }

    std::string Write(const std::string& name, const std::string& content) const {
        // Binary mode keeps CR LF as given, and the unnamed stream is closed before the path is
        // returned. The parent folder must exist already.
        std::ofstream(File(name), std::ios::binary) << content;
        return File(name);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};
