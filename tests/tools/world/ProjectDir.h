#pragma once
// A fresh project folder for one test: the tools' relative paths resolve
// under it while the object lives, and it is removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/world/common/ProjectFolder.h"

namespace worldtest {

class ProjectDir {
public:
    ProjectDir() {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("world_project_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root);
        saved_ = GridEditor::ProjectFolder::Get();
        GridEditor::ProjectFolder::Set(root);
    }
    ~ProjectDir() {
        GridEditor::ProjectFolder::Set(saved_);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ProjectDir(const ProjectDir&) = delete;
    ProjectDir& operator=(const ProjectDir&) = delete;

    std::filesystem::path Path(const std::string& relative) const { return root / relative; }

    void Write(const std::string& relative, const std::string& bytes) const {
        const auto p = Path(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path root;  // The folder.

private:
    std::filesystem::path saved_;  // Project folder before the test.
};

}  // namespace worldtest
