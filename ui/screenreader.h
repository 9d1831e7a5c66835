// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

class MainForm;

/// Tells screen readers what the controls of form are: each unit field is named for its unit as
/// the report names it, described by its hint and labelled by its caption; "File" says what it
/// does.
void describeForScreenReaders(MainForm& form);

} // namespace tarvix
