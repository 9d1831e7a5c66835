// SPDX-License-Identifier: MIT
#include "io/systemerror.h"

#include "io/widetext.h"

#include <windows.h>

namespace tarvix {

// error is a Win32 error code (GetLastError), as every failure of io/ on Windows carries.
std::string systemErrorText(int error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return "Error " + std::to_string(static_cast<DWORD>(error));
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    // The system's texts end in a line break, which a message of its own must not carry.
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n'))
        message.pop_back();
    return utf8Text(message);
}

} // namespace tarvix
