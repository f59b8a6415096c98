// A fresh directory of a test's own under the temporary directory ($TMPDIR
// or /tmp), made exclusively with mkdtemp and removed with all it holds when
// the object goes. A test fixture keeps one as a member, so the directory
// lives from before SetUp until after TearDown.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class temp_dir {
 public:
  // `prefix` starts the directory's name, so that a leftover says whose it is.
  explicit temp_dir(const std::string& prefix = "voq_test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + tmpl);
    // Canonical, so that paths the programs print or compare match ours.
    path_ = std::filesystem::canonical(tmpl);
  }
  ~temp_dir() {
    // A test that made a directory read-only gets it back first.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code ignored;
      if (it->is_directory(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ec);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
