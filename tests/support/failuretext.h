// SPDX-License-Identifier: MIT
#pragma once

#include "core/failure.h"

#include <string>
#include <utility>

namespace tarvix::test {

// The text of the Failure that action raises, or "no failure": a test asserts the message in one
// line, EXPECT_EQ(failureText([] { ... }), "conversion 1.5"). Any other exception passes through.
template <class Action> std::string failureText(Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

} // namespace tarvix::test
