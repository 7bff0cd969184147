// One cell of the tab-separated exports (search results, result tables): a
// double quote inside is doubled, each CR LF pair becomes two blanks, and the
// text is enclosed in double quotes, so spreadsheets read the cell back as it
// was. Tests: tests/test_csv_field.cpp.
#pragma once

#include <platform/win/CString.h>

// Changes text in place; false when memory runs out (the text is then not to
// be used).
bool QuoteCsvField(CString& text);

// A cell a spreadsheet would take for a formula (it starts with = + - @, a
// tab or a carriage return, and is not a plain number) gets an apostrophe in
// front, so captured screen text cannot run as one when the file is opened.
// Numbers such as "-5" stay as they are. Changes text in place; false when
// memory runs out.
bool DefuseCsvFormula(CString& text);
