#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>

// A fresh directory under the system temp dir, removed at the end of the test.
class TestDir {
public:
    // mkdtemp, not the process id: under node every program has the same one.
    TestDir() {
        std::string name = (std::filesystem::temp_directory_path() / "vorrel-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("TestDir: cannot make " + name);
        path_ = name;
    }
    ~TestDir() { std::filesystem::remove_all(path_); }
    std::string path() const { return path_.string(); }
    std::string Write(const std::string& rel, const std::string& text) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    std::string Read(const std::string& rel) const {
        std::ifstream in(path_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};
