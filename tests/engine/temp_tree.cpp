/*
 * Gives a test a fresh directory to work in, and on destruction returns to the previous one and
 * deletes the tree. The working directory belongs to the whole process, so trees that overlap must
 * be destroyed in reverse order of creation.
 */
#include "temp_tree.h"

#include "testing/temp_directory.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/log.h"

namespace fs = std::filesystem;

TempTree::TempTree() : previous_(fs::current_path()), root_(makeTempDirectory("kuv-engine-")) {
    fs::current_path(root_);
    resetLogSearch(); // each tree is searched as a fresh process would search it
}

TempTree::~TempTree() {
    // Leaves the tree before deleting it, as some systems refuse to remove a current directory.
    fs::current_path(previous_);
    resetLogSearch();
    std::error_code ignored;
    // Restore permissions first so removal can enter every directory.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void TempTree::write(const fs::path& relative, const std::string& contents) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that cannot be opened reads as an empty string; exists() tells the two apart.
std::string TempTree::read(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at the link itself, so a dangling symlink counts as existing.
bool TempTree::exists(const fs::path& relative) const {
    return fs::exists(fs::symlink_status(root_ / relative));
}

std::string TempTree::listing() const {
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(root_);
         it != fs::recursive_directory_iterator(); ++it)
        paths.push_back(fs::relative(it->path(), root_).string());
    // Directory iteration has no specified order; sorting makes listings comparable.
    std::sort(paths.begin(), paths.end());
    std::string all;
    for (const std::string& p : paths)
        all += p + "\n";
    return all;
}
