// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tarvix {

// Holds the help text as one compile-time constant, which inline lets several source files share.
// The adjacent literals join into a single string, so each line needs its own \n, and a lone \n
// makes a blank line. Keys and button names are written out by hand here, so a change to either
// must be repeated in this text.
inline constexpr std::string_view helpText
    = "Tarvix 0.5\n"
      "Made by the Tarvix developers\n"
      "https://tarvix.example.org\n"
      "\n"
      "Type in a value. The other fields will be filled automatically.\n"
      "Click File in the corner to import the size of one or more files.\n"
      "Drag and drop files and folders to import their size.\n"
      "\n"
      "Hot Keys: \n"
      "Keyboard C: Resets all fields to 0\n"
      "\n"
      "Copy All: This button will copy the results to the clipboard\n"
      "Save to File: This button will save the results to a text file\n"
      "Clear All: This button will reset all fields to 0\n"
      "Always on Top: This checkbox will prevent other windows from overlapping this one\n"
      "Slim Mode: This will hide some units and shrink the window\n"
      "\n"
      "Note: Results may not be 100% accurate and should not be treated as such\n"
      "\n"
      "Shortcut keys:\n"
      "Ctrl+O: File\n"
      "Ctrl+S: Save to File\n"
      "Ctrl+Shift+C: Copy All\n"
      "F1: Help\n"
      "Ctrl+Q: Close the window\n";

} // namespace tarvix
