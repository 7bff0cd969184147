// The file form of a QVXXmlString document: the byte-order mark FF FE, then
// the text as UTF-16 little-endian with no terminating zero. Saving inserts
// a Validation element (the MD5 of the text's ANSI form) in front of the
// root's closing tag; loading keeps whatever is in the file and checks
// nothing (QVXXmlString::CheckValidation does).
#pragma once

#include <platform/win/Archive.h>
#include <utility/QVXXmlString.h>

// Saves with a fresh Validation element; the document in memory is left
// as it was, less any Validation element it held.
CArchive& operator<<(CArchive& archive, QVXXmlString& document);

// Replaces the document by a fresh one holding the archive's text: UTF-16
// after a leading FF FE, else ANSI code page text. Throws CMemoryException*
// when memory runs out.
CArchive& operator>>(CArchive& archive, QVXXmlString& document);
