/*
 * Opens a file, folder or URL and reports the outcome as a number in an HINSTANCE. ShellExecuteW()
 * hands everything to an installed handler if there is one; otherwise it sorts the target into
 * URL, program or document. Programs are started detached, and the rest goes through RunOpener(),
 * which blocks for a short time to learn whether the opener failed.
 */
#include <platform/win/ShellExecute.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace {

tavex::win::ShellExecuteHandler g_handler;

// How long the opener may take to say whether it found a handler; one that
// runs longer has started it.
constexpr int kOpenerAnswerMs = 3000;

QString Text(LPCWSTR text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The pattern needs at least two characters before the colon: "mailto:x" passes and "C:/x" does
// not.
bool IsUrl(const QString& target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "C:..." is a drive, not a scheme.
    return scheme.match(target).hasMatch() && !(target.size() > 1 && target[1] == QLatin1Char(':'));
}

INT_PTR RunOpener(const QString& target)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({target});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    // This wait and the one below each have their own limit, so the caller may be held for up to
    // about six seconds.
    if (!process->waitForStarted(kOpenerAnswerMs)) {
        delete process;
        return SE_ERR_NOASSOC;
    }
    if (!process->waitForFinished(kOpenerAnswerMs)) {
        // Still at work: the handler runs; the process object goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (!QCoreApplication::instance())
            process->setParent(nullptr);
        return SE_ERR_STARTED;
    }
    // A crash counts as 4, xdg-open's code for a failed action, and ends as SE_ERR_NOASSOC. Code 2
    // means that the file was not found.
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : 4;
    delete process;
    if (code == 0)
        return SE_ERR_STARTED;
    return code == 2 ? SE_ERR_FNF : SE_ERR_NOASSOC;
}

} // namespace

namespace tavex::win {
void SetShellExecuteHandler(ShellExecuteHandler handler)
{
    g_handler = std::move(handler);
}
} // namespace tavex::win

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int)
{
    auto answer = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
    // The handler gets the raw arguments before any check, and the directory is not passed on.
    if (g_handler)
        return answer(g_handler(verb, file, parameters));
    const QString action = Text(verb);
    if (!action.isEmpty() && action.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return answer(SE_ERR_NOASSOC);
    QString target = Text(file).trimmed();
    if (target.isEmpty())
        return answer(SE_ERR_FNF);
    // Decided before the backslashes are replaced, so a URL reaches the opener unchanged.
    if (IsUrl(target))
        return answer(RunOpener(target));
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo info(target);
    // "docs\a.txt" with the directory "/home/u" becomes "/home/u/docs/a.txt". Without a directory
    // the process's current folder applies.
    if (info.isRelative() && directory && *directory)
        info.setFile(Text(directory).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/') + target);
    if (!info.exists())
        return answer(SE_ERR_FNF);
    // Folders usually carry the execute permission too, hence the test for a file. Double quotes
    // group words in the parameters: -f "a b" gives two arguments.
    if (info.isFile() && info.isExecutable()) {
        const QStringList arguments = QProcess::splitCommand(Text(parameters));
        const QString folder = directory && *directory ? Text(directory) : info.absolutePath();
        return answer(QProcess::startDetached(info.absoluteFilePath(), arguments, folder) ? SE_ERR_STARTED
                                                                                          : SE_ERR_NOASSOC);
    }
    return answer(RunOpener(info.absoluteFilePath()));
}
