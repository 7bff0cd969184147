// The registry store's file: JSON that a person can read and that gives back
// every byte. Strings, multi-strings and numbers of the usual forms are
// written as text; anything else as hex. Tests: tests/test_registry.cpp.
#pragma once

#include <platform/win/RegistryStore.h>

#include <QByteArray>
#include <QString>

namespace tavex::registry {

QByteArray SerializeStore(const Roots& roots);
// False, with the reason, when the bytes are not a store file of this form.
bool ParseStore(const QByteArray& bytes, Roots& roots, QString& reason);

} // namespace tavex::registry
