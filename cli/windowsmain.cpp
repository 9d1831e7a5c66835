// SPDX-License-Identifier: MIT
#include "cli/cli.h"
#include "io/widetext.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#include <windows.h>

namespace tarvix {
namespace {

UINT consoleOutputPage = 0;
UINT consoleInputPage = 0;

// The console's code pages as they were, for the shell that started the program.
void restoreCodePages()
{
    if (consoleOutputPage != 0)
        SetConsoleOutputCP(consoleOutputPage);
    if (consoleInputPage != 0)
        SetConsoleCP(consoleInputPage);
}

// A console shows and types UTF-8 as the program writes and reads it; a pipe or a file takes
// the bytes as they are. The progress line's escapes are understood.
bool prepareConsole()
{
    consoleOutputPage = GetConsoleOutputCP();
    consoleInputPage = GetConsoleCP();
    if (consoleOutputPage != 0 || consoleInputPage != 0) {
        SetConsoleOutputCP(CP_UTF8);
        SetConsoleCP(CP_UTF8);
        std::atexit(restoreCodePages);
    }
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (err == INVALID_HANDLE_VALUE || !GetConsoleMode(err, &mode))
        return false;
    SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return true;
}

} // namespace

int runWindowsCli(int argc, wchar_t** argv)
{
    std::ios::sync_with_stdio(false);
    const bool errIsTerminal = prepareConsole();
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i)
        texts.push_back(utf8Text(reinterpret_cast<const char16_t*>(argv[i])));
    const std::vector<std::string_view> args(texts.begin(), texts.end());
    return runCli(args, {std::cin, std::cout, std::cerr, errIsTerminal});
}

} // namespace tarvix
