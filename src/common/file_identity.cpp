/*
 * Compares the mapped paths first, so two spellings of a not yet existing file match, then device
 * and inode.
 */
#include "common/file_identity.h"

#include <sys/stat.h>

#include "common/host_path.h"

bool same_host_file(const std::string& a, const std::string& b) {
  const std::string pa = host_path(a), pb = host_path(b);
  if (pa == pb) return true;
  struct stat sa, sb;
  return ::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}
