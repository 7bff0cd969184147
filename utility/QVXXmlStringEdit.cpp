/*
 * Edits a finished document in place by position: it puts an element behind a matched tag, swaps
 * an element's content or cuts whole elements out. Replacement and removal find their target with
 * FindElement and take the stretch from the positions it leaves in m_nMatch, so the text must not
 * change between the search and the edit. The caller's cursor is corrected after each change,
 * because it indexes the text that has just moved.
 */
#include <utility/QVXXmlString.h>

#include <utility/XmlScan_p.h>

#include <new>

using tavex::xml::NextTag;
using tavex::xml::StripAngles;
using tavex::xml::Tag;

namespace {

QStringView View(LPCWSTR text)
{
    return text ? QStringView(text, WideLength(text)) : QStringView();
}

} // namespace

bool QVXXmlString::FindTagContaining(CString& text, int& cursor)
{
    const QString wanted = StripAngles(text.qt()).toString();
    const QString& s = qt();
    if (wanted.isEmpty() || cursor < 0 || cursor >= s.size())
        return false;
    Tag tag;
    qsizetype pos = cursor;
    while (NextTag(s, pos, tag)) {
        pos = tag.gt;
        // A substring match, so "item" also stops at a tag holding "items" or an attribute value
        // with that text. The caller's text is then overwritten with the whole inner text of the
        // tag found.
        if (!tag.closing && tag.inner.contains(wanted)) {
            text = CString(tag.inner.toString());
            cursor = static_cast<int>(tag.gt);
            return true;
        }
    }
    return false;
}

bool QVXXmlString::InsertElementAfterTag(LPCWSTR tagText, LPCWSTR name, LPCWSTR value)
{
    CString tag(tagText);
    int cursor = 0;
    if (!FindTagContaining(tag, cursor))
        return false;
    try {
        QVXXmlString element;
        element.AddElement(name, 1, value);
        // The cursor is on the tag's '>', so the element starts one unit further on.
        qt().insert(cursor + 1, element.qt());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int QVXXmlString::ReplaceElementValue(LPCWSTR name, LPCWSTR content, int& cursor, int count)
{
    const QStringView replacement = View(content);
    int done = 0;
    while (done < count) {
        CString present;
        if (!FindElement(name, present, cursor))
            break;
        if (present.qt() != replacement) {
            // The content lies between the two tags: with '>' at 2 and '<' at 6 it starts at 3 and
            // is 3 units long. Putting 5 units there gives a shift of 2.
            const qsizetype from = m_nMatch[1] + 1;
            const qsizetype length = m_nMatch[2] - from;
            qt().replace(from, length, replacement.data(), replacement.size());
            // Keep the cursor on the same closing '>' so that a count above
            // one goes on with the next occurrence.
            const int shift = static_cast<int>(replacement.size() - length);
            cursor += shift;
            m_nMatch[2] += shift;
            m_nMatch[3] += shift;
        }
        ++done;
    }
    return done;
}

int QVXXmlString::RemoveElements(LPCWSTR name, int& cursor, int count)
{
    if (!name || !*name)
        return 0;
    int removed = 0;
    while (removed < count) {
        CString content;
        if (!FindElement(name, content, cursor))
            break;
        const int first = m_nMatch[0];
        qt().remove(first, m_nMatch[3] - first + 1);
        // The next search starts where the removed element stood, so a
        // count above one takes the following occurrence too.
        cursor = first;
        // The positions described text that is now gone.
        for (int& m : m_nMatch)
            m = -1;
        ++removed;
    }
    return removed;
}
