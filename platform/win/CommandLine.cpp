/*
 * Splits the program's arguments into flags and plain parameters and feeds them one by one to the
 * virtual ParseParam, which a derived class can override. Results gather in the info object, so
 * the order of arguments matters: a flag affects how later plain parameters are stored. The last
 * argument settles whether a file is to be opened.
 */
#include <platform/win/CommandLine.h>

#include <QCoreApplication>

namespace {

// Names accepted after "/", without the slash. A name handled in ParseParamFlag but absent here
// works with "-" alone, since its "/" form counts as a path.
const char16_t* const kSlashFlags[] = {u"pt",         u"p",           u"dde",       u"automation", u"embedding",
                                       u"unregister", u"unregserver", u"regserver", u"register",   u"nologo"};

bool IsSlashFlag(const QString& name)
{
    for (const char16_t* flag : kSlashFlags)
        if (name.compare(QString::fromUtf16(flag), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void CCommandLineInfo::ParseParam(LPCWSTR param, BOOL flag, BOOL last)
{
    const CString text = param ? param : u"";
    if (flag)
        ParseParamFlag(text);
    else
        ParseParamNotFlag(text);
    // Must follow the storing step, because the last parameter may itself be the file name.
    ParseLast(last);
}

void CCommandLineInfo::ParseParamFlag(const CString& flag)
{
    const QString name = flag.toQString().toLower();
    if (name == u"pt") {
        m_nShellCommand = FilePrintTo;
    } else if (name == u"p") {
        m_nShellCommand = FilePrint;
    } else if (name == u"dde") {
        m_bShowSplash = FALSE;
        m_nShellCommand = FileDDE;
    } else if (name == u"embedding" || name == u"automation") {
        m_bShowSplash = FALSE;
        // Both members are set together, so if the two flags are given, the later one wins.
        m_bRunEmbedded = name == u"embedding";
        m_bRunAutomated = name == u"automation";
    } else if (name == u"unregister" || name == u"unregserver") {
        m_nShellCommand = AppUnregister;
    } else if (name == u"register" || name == u"regserver") {
        m_nShellCommand = AppRegister;
    } else if (name == u"nologo") {
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const CString& param)
{
    // Fills the first free slot. With "/pt a.txt Laser drv port" the four words become file,
    // printer, driver and port in turn. Without a preceding pt flag, plain parameters after the
    // file name are dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;
}

void CCommandLineInfo::ParseLast(BOOL last)
{
    // An explicit command such as print keeps its place; the default alone turns into open. With
    // no arguments this is never reached and the command stays FileNew.
    if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void ParseCommandLine(CCommandLineInfo& info)
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    ParseCommandLine(info, arguments);
}

void ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool last = i == arguments.size() - 1;
        bool flag = false;
        QString text = a;
        // A lone "-" is too short to be a flag and passes as a plain parameter. "--nologo" becomes
        // the flag text "-nologo", which matches no known name.
        if (a.size() > 1 && a[0] == u'-') {
            flag = true;
            text = a.mid(1);
        } else if (a.size() > 1 && a[0] == u'/' && IsSlashFlag(a.mid(1))) {
            flag = true;
            text = a.mid(1);
        }
        const CString param(text);
        info.ParseParam(param, flag ? TRUE : FALSE, last ? TRUE : FALSE);
    }
}
