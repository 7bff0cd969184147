#include <platform/win/ui/ComboBox.h>

#include <platform/win/ui/Windowing.h>

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* combo = new QComboBox(parent->GetChildParent());
    combo->setGeometry(CRect(rect).qt());
    tavex::win::SetWidgetStyle(combo, style);
    SubclassWindow(combo);
    SetDlgCtrlID(static_cast<int>(id));
    combo->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CComboBox::PreSubclassWindow()
{
    QComboBox* combo = GetComboWidget();
    if (!combo)
        return;
    combo->setProperty("tavex.class", QStringLiteral("ComboBox"));
    combo->setEditable((GetStyle() & 0x3) != CBS_DROPDOWNLIST);
    combo->setInsertPolicy(QComboBox::NoInsert);
    Connect();
}

void CComboBox::Connect()
{
    QComboBox* combo = GetComboWidget();
    if (!combo || m_connected)
        return;
    m_connected = true;
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo,
                     [this](int) { CommandParent(this, CBN_SELCHANGE); });
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo,
                         [this](const QString&) { CommandParent(this, CBN_EDITCHANGE); });
}

QComboBox* CComboBox::GetComboWidget() const
{
    return qobject_cast<QComboBox*>(GetWidget());
}

int CComboBox::AddString(LPCWSTR text)
{
    QComboBox* combo = GetComboWidget();
    if (!combo || !text)
        return CB_ERR;
    const QString s = QString::fromUtf16(text);
    int at = combo->count();
    if (GetStyle() & CBS_SORT) {
        at = 0;
        while (at < combo->count() && combo->itemText(at).compare(s, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    // Adding never selects: the platform's list keeps no selection until one is set.
    const QString shown = combo->currentText();
    const bool none = combo->currentIndex() < 0;
    const QSignalBlocker quiet(combo);
    combo->insertItem(at, s);
    if (none)
        combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(shown);
    return at;
}

int CComboBox::InsertString(int index, LPCWSTR text)
{
    QComboBox* combo = GetComboWidget();
    if (!combo || !text || index > combo->count())
        return CB_ERR;
    const int at = index < 0 ? combo->count() : index;
    const bool none = combo->currentIndex() < 0;
    const QSignalBlocker quiet(combo);
    combo->insertItem(at, QString::fromUtf16(text));
    if (none)
        combo->setCurrentIndex(-1);
    return at;
}

int CComboBox::DeleteString(UINT index)
{
    QComboBox* combo = GetComboWidget();
    if (!combo || static_cast<int>(index) >= combo->count())
        return CB_ERR;
    combo->removeItem(static_cast<int>(index));
    return combo->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* combo = GetComboWidget()) {
        combo->clear();
        combo->setCurrentIndex(-1);
    }
}

int CComboBox::GetCount() const
{
    QComboBox* combo = GetComboWidget();
    return combo ? combo->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    QComboBox* combo = GetComboWidget();
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = GetComboWidget();
    if (!combo)
        return CB_ERR;
    const QSignalBlocker quiet(combo);
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(QString());
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    QComboBox* combo = GetComboWidget();
    if (!combo || index < 0 || index >= combo->count())
        return CB_ERR;
    text = CString(combo->itemText(index));
    return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const
{
    QComboBox* combo = GetComboWidget();
    if (!combo || index < 0 || index >= combo->count())
        return CB_ERR;
    return static_cast<int>(combo->itemText(index).size());
}

int CComboBox::FindFrom(int startAfter, LPCWSTR text, bool whole) const
{
    QComboBox* combo = GetComboWidget();
    if (!combo || !text)
        return CB_ERR;
    const QString s = QString::fromUtf16(text);
    const int n = combo->count();
    // From after the start round to it again, as the list searches.
    for (int k = 1; k <= n; ++k) {
        const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
        const QString item = combo->itemText(i);
        if (whole ? item.compare(s, Qt::CaseInsensitive) == 0 : item.startsWith(s, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}

int CComboBox::FindStringExact(int startAfter, LPCWSTR text) const
{
    return FindFrom(startAfter, text, true);
}

int CComboBox::SelectString(int startAfter, LPCWSTR text)
{
    const int found = FindFrom(startAfter, text, false);
    return found == CB_ERR ? CB_ERR : SetCurSel(found);
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* combo = GetComboWidget();
    if (!combo || index < 0 || index >= combo->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return combo->itemData(index, kDataRole).value<qulonglong>();
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    QComboBox* combo = GetComboWidget();
    if (!combo || index < 0 || index >= combo->count())
        return CB_ERR;
    combo->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
        return AddString(reinterpret_cast<LPCWSTR>(lParam));
    case CB_RESETCONTENT:
        ResetContent();
        return 0;
    case CB_GETCOUNT:
        return GetCount();
    case CB_GETCURSEL:
        return GetCurSel();
    case CB_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
