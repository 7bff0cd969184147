/*
 * Both functions build the new text apart and assign it as the last step, turning std::bad_alloc
 * into false.
 */
#include <utility/CsvField.h>

#include <QString>

#include <new>

bool QuoteCsvField(CString& text)
{
    try {
        CString quoted(u"\"");
        const int length = text.GetLength();
        for (int i = 0; i < length; ++i) {
            const WCHAR c = text[i];
            // A lone CR or LF is copied as it is; the length test keeps a CR at the end from
            // looking past the text.
            if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n') {
                quoted += u"  ";
                ++i;
            } else if (c == u'"') {
                quoted += u"\"\"";
            } else {
                quoted += c;
            }
        }
        quoted += u'"';
        text = quoted;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool DefuseCsvFormula(CString& text)
{
    if (text.IsEmpty())
        return true;
    const WCHAR first = text[0];
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return true;
    bool number = false;
    text.qt().toDouble(&number);
    if (number && first != u'\t' && first != u'\r')
        return true;
    try {
        text = CString(u"'") + text;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
