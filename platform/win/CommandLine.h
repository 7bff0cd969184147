// The class library's standard command-line parser: the first plain
// parameter is the file to open; flags are "-name" or one of the class
// library's "/name" switches. Any other parameter starting with "/" is a
// path here (absolute paths start so on this platform).
// Tests: tests/test_command_line.cpp.
#pragma once

#include <platform/win/CString.h>

#include <QStringList>

class CCommandLineInfo
{
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One parameter: flag text without its "-" or "/", or a plain parameter.
    virtual void ParseParam(LPCWSTR param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    void ParseParamFlag(const CString& flag);
    void ParseParamNotFlag(const CString& param);
    void ParseLast(BOOL last);
};

// The program's parameters (without the program itself), from the
// application's arguments unless given.
void ParseCommandLine(CCommandLineInfo& info);
void ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments);
