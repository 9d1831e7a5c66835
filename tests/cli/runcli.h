// SPDX-License-Identifier: MIT
#pragma once

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix::test {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// tarvix-cli run in this process on args, with input on its standard input.
inline Outcome runCliWith(const std::vector<std::string_view>& args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err});
    return {status, out.str(), err.str()};
}

} // namespace tarvix::test
