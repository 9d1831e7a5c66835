// SPDX-License-Identifier: MIT
#include "longpath.h"

#include "io/widetext.h"

#include <windows.h>

namespace tarvix {

std::wstring longPath(std::string_view path)
{
    const std::u16string text = wideText(path);
    std::wstring given(text.begin(), text.end());
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\"))
        return given;
    // This size counts the terminating null; the second call's length does not, so length >= size
    // means the buffer no longer sufficed.
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    // \\server\share becomes \\?\UNC\server\share, its two leading backslashes dropped.
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring longPathBelow(const std::wstring& folder, std::wstring_view name)
{
    std::wstring path = folder;
    if (!path.ends_with(L'\\'))
        path += L'\\';
    return path.append(name);
}

} // namespace tarvix
