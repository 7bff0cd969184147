#include <platform/web/HtmlHelp.h>

#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcWeb, "tavex.web")

namespace {
QMutex g_lock;
tavex::HtmlHelpHandler g_handler;
} // namespace

bool HtmlHelpW(const CString& file, UINT command, DWORD_PTR data)
{
    tavex::HtmlHelpHandler handler;
    {
        QMutexLocker lock(&g_lock);
        handler = g_handler;
    }
    if (handler)
        return handler({file, command, data});
    qCInfo(lcWeb) << "help requested:" << file.qt() << "command" << command << "data" << data;
    return false;
}

tavex::HtmlHelpHandler tavex::SetHtmlHelpHandler(HtmlHelpHandler handler)
{
    QMutexLocker lock(&g_lock);
    return std::exchange(g_handler, std::move(handler));
}
