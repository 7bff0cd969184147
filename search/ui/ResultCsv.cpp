// The results page's CSV export: UTF-16LE text starting with its byte-order
// mark, fields separated by the separator and quoted as RFC 4180 does; a
// text a spreadsheet would run as a formula is defused.
#include <search/ui/ResultTabPage.h>

#include <controls/ModalDialogs.h>
#include <resources/manager/results_ids.h>

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ShellFolders.h>
#include <platform/win/ShellPaths.h>
#include <platform/win/ui/WinApp.h>
#include <utility/CsvField.h>
#include <utility/FileDialogs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

constexpr LPCWSTR kExportSection = u"1.0\\Tavex Manager\\Settings\\Export";

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

bool WriteText(QIODevice& file, const CString& text)
{
    const QString& q = text.qt();
    // size() counts UTF-16 units, two bytes each; a surrogate pair counts as two units and so
    // gives four bytes.
    const auto bytes = static_cast<qint64>(q.size()) * 2;
    // QString holds UTF-16 in the machine's order, which is little-endian here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    return file.write(reinterpret_cast<const char*>(q.utf16()), bytes) == bytes;
}

bool NeedsQuotes(const CString& text, const CString& separator)
{
    const QString& q = text.qt();
    return q.contains(separator.qt()) || q.contains(QLatin1Char('"')) || q.contains(QLatin1Char('\r')) ||
           q.contains(QLatin1Char('\n'));
}

} // namespace

// Drops a counter such as "[2]" before looking for a free name, so counters do not pile up:
// report[2].csv is tried as report.csv, then report[1].csv, report[2].csv and so on.
CString MakeUniqueFileName(const CString& path)
{
    std::u16string buffer(static_cast<LPCWSTR>(path));
    // PathUndecorate shortens the text in place, so the result is read up to its terminator and
    // not by the buffer's size.
    buffer.push_back(0);
    PathUndecorate(buffer.data());
    const QString plain = QString::fromUtf16(buffer.c_str());
    if (!QFileInfo::exists(plain))
        return CString(plain);
    const QFileInfo info(plain);
    const int slash = std::max(plain.lastIndexOf(QLatin1Char('/')), plain.lastIndexOf(QLatin1Char('\\')));
    const int dot = plain.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name, or one that starts the file name, begins no extension: in
    // "C:/a.b/file" the dot is at 4 and the slash at 6, so the counter goes at the end.
    const bool hasExtension = dot > slash + 1;
    const QString stem = hasExtension ? plain.left(dot) : plain;
    const QString extension = hasExtension ? plain.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1[%2]%3").arg(stem).arg(n).arg(extension);
        if (!QFileInfo::exists(candidate))
            return CString(candidate);
    }
}

// Returns the number of rows written, 0 when it stops before the first row, or -1 when writing a
// row fails. Because 0 can also mean an empty list, the caller has to check the file's error as
// well.
int CResultTabPageBase::WriteResultsCsv(QIODevice& file, const CString& separator, bool selectedOnly)
{
    if (!file.isOpen())
        return 0;
    // A file may hold longer text from before, whose tail would remain after the new rows.
    if (auto* plain = qobject_cast<QFile*>(&file))
        plain->resize(0);
    file.seek(0);
    // The byte-order mark alone: no character before the first title.
    if (file.write("\xFF\xFE", 2) != 2)
        return 0;
    std::vector<int> ids;
    if (!m_columns.GetVisibleColumns(ids) || ids.empty())
        return 0;
    CString line;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CString title;
        if (!m_columns.GetColumnTitle(ids[i], title))
            return 0;
        // Defusing comes first because it changes the text: the quotes must enclose the final
        // title.
        DefuseCsvFormula(title);
        if (NeedsQuotes(title, separator))
            QuoteCsvField(title);
        if (i > 0)
            line += separator;
        line += title;
    }
    line += u"\r\n";
    if (!WriteText(file, line))
        return 0;
    int rows = 0;
    // Starts at the first selected row, or at row 0 for a full export; -1 for an empty list or
    // selection skips the loop.
    for (int row = selectedOnly ? m_list.GetNextItem(-1, LVNI_SELECTED) : (m_list.GetItemCount() > 0 ? 0 : -1);
         row >= 0; row = m_list.GetNextItem(row, selectedOnly ? LVNI_SELECTED : LVNI_ALL)) {
        ITavexEvent* event = RowEvent(row);
        if (!event)
            continue;
        line.Empty();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            CString cell;
            if (!GetCellText(event, ids[i], cell, true))
                cell.Empty();
            if (i > 0)
                line += separator;
            line += cell;
        }
        line += u"\r\n";
        if (!WriteText(file, line))
            return -1;
        ++rows;
    }
    return rows;
}

void CResultTabPageBase::ExportResults(bool selectedOnly)
{
    CWinAppProfile* profile = AfxGetAppProfile();
    const CString last = profile->GetProfileString(kExportSection, u"FileName");
    CString start;
    const QFileInfo lastInfo(last.qt());
    // The last path is offered again only while its folder exists; otherwise the name starts in
    // the documents folder.
    if (!last.IsEmpty() && !lastInfo.path().isEmpty() && lastInfo.dir().exists()) {
        start = last;
    } else {
        WCHAR documents[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
        start = CString(documents) + u"/" + Text(IDS_RESULT_EXPORT_NAME) + Text(IDS_RESULT_EXPORT_EXTENSION);
    }
    start = MakeUniqueFileName(start);
    CString filter = Text(IDS_RESULT_EXPORT_FILTER);
    const QString extension =
        QFileInfo(start.qt()).suffix().isEmpty() ? QString() : QStringLiteral(".") + QFileInfo(start.qt()).suffix();
    // Gives the suggested extension a filter entry of its own, placed first: for .txt that is
    // "(*.txt)|*.txt|" before the loaded filter.
    if (!extension.isEmpty() && filter.qt().indexOf(extension) < 1)
        filter = CString(QStringLiteral("(*%1)|*%1|%2").arg(extension, filter.qt()));
    CString chosen;
    {
        CPlaybackPauser pause;
        CFileDialog dialog(FALSE, u"csv", start, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER, filter,
                           AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr);
        const CString title = Text(IDS_RESULT_EXPORT_TITLE);
        // lpstrTitle keeps only a pointer, so title has to live until DoModal returns.
        dialog.m_ofn.lpstrTitle = title;
        if (dialog.DoModal() != IDOK)
            return;
        chosen = dialog.GetPathName();
    }
    QFile file(chosen.qt());
    int rows = 0;
    bool failed = !file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    if (!failed) {
        rows = WriteResultsCsv(file, u",", selectedOnly);
        // The error check catches a failed title line, which WriteResultsCsv reports as 0 rows.
        failed = rows < 0 || file.error() != QFileDevice::NoError;
        file.close();
        // Closing flushes buffered data, so a full disk may show up only now.
        failed = failed || file.error() != QFileDevice::NoError;
    }
    if (failed) {
        // The user must know the file is not there (or not whole).
        CString message;
        message.Format(Text(IDS_RESULT_EXPORT_FAILED), static_cast<LPCWSTR>(chosen),
                       static_cast<LPCWSTR>(CString(file.errorString())));
        MessageBoxW(GetWidget(), message, CString(tavex::MessageBoxAppName()), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An export without rows leaves the remembered path as it was.
    if (rows > 0)
        profile->WriteProfileString(kExportSection, u"FileName", chosen);
}
