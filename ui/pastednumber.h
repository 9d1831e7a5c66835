// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace tarvix {

/// The number in a pasted text as a unit field takes it: the first line, without the white space
/// around it or the spaces that group its digits, with every decimal digit in ASCII. Where the
/// decimal separator is a comma, a single comma is the point; elsewhere commas that group the
/// digits by thousands are dropped. What is no such number stays as it is, for the conversion to
/// refuse.
QString pastedNumber(QStringView pasted, bool decimalComma);

} // namespace tarvix
