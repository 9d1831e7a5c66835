// SPDX-License-Identifier: MIT
#pragma once

class QObject;
class QAccessibleInterface;
class QString;

namespace tarvix {

/// The accessibility interface of a unit field (IntTextBox), for QAccessible::installFactory:
/// the whole text is one line and one run of attributes, so that a screen reader speaks the
/// whole value on focus; Qt 6.4's own line edit gives a run of no length at every offset, and
/// screen readers then drop the last character. What assistive technology writes into the
/// field is typed, key by key, under the field's own rules.
QAccessibleInterface* fieldInterface(const QString& className, QObject* object);

} // namespace tarvix
