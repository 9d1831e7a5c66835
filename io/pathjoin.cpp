// SPDX-License-Identifier: MIT
#include "pathjoin.h"

namespace tarvix {
namespace {

#if defined(_WIN32)
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

} // namespace

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!folder.ends_with(separator))
        path += separator;
    path.append(name);
    return path;
}

} // namespace tarvix
