// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <system_error>

#if defined(_WIN32)
#    include <windows.h>
#else
#    include <thread>
#endif

namespace tarvix::test {

// Runs action on a thread the system starts itself and waits for it. On Windows that is
// CreateThread, whose threads run the x87 unit at 53 bits (std::thread's inherit the creator's
// setting); elsewhere a std::thread.
inline void runOnNativeThread(const std::function<void()>& action)
{
#if defined(_WIN32)
    const auto run = [](void* argument) -> DWORD {
        (*static_cast<const std::function<void()>*>(argument))();
        return 0;
    };
    const HANDLE thread = CreateThread(
        nullptr, 0, run, const_cast<void*>(static_cast<const void*>(&action)), 0, nullptr);
    if (thread == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    std::thread(action).join();
#endif
}

} // namespace tarvix::test
