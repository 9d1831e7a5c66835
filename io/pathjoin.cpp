// SPDX-License-Identifier: MIT
#include "pathjoin.h"

namespace tarvix {
namespace {

#if defined(_WIN32)
// Joins a folder and a name with the platform's separator; joinPath reserves the room and leaves
// the joining to appendJoinedPath.
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

} // namespace

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    appendJoinedPath(path, folder, name);
    return path;
}

void appendJoinedPath(std::string& path, std::string_view folder, std::string_view name)
{
    path.append(folder);
    // An empty folder gets a separator too, so "" and "a" give "/a" on POSIX.
    if (!folder.ends_with(separator))
        path += separator;
    path.append(name);
}

} // namespace tarvix
